#pragma once

#include <QString>

// A failed request as the transport reports it: a URL-loading code and a description.
struct ZRHttpError {
    enum Code : int {
        JsonParseFailed = 3840,          // the body is not JSON
        Cancelled = -999,
        TimedOut = -1001,
        CannotConnectToHost = -1004,     // refused
        NetworkConnectionLost = -1005,   // closed before the reply was complete
        NotConnectedToInternet = -1009,  // and every other failure to reach the server
        BadServerResponse = -1011,       // status outside 200 to 299
        CannotDecodeContentData = -1016, // content type other than JSON
    };

    int code = 0;
    QString description;
};
