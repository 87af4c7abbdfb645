#pragma once

// Why a request failed; passed to every failure callback with a code and a shown message.
enum class RKSHttpRequestErrorType : int {
    UnusableReply = 0,  // code 0: no usable "result"; code 1: the reply did not map
    NetworkFailure = 1, // code: the transport's URL-loading code
    ServerRefusal = 2,  // code: the server's "returncode"
};
