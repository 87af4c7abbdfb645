#pragma once

#include <QString>

// Texts of the request client's own failure codes.
class RKSHttpRequestErrorCode {
public:
    enum : int { EmptyResult = 0, MappingFailed = 1 };

    static QString CustomerErrorCodeToString(int code); // 0 "返回json为空", 1 "返回json错误"
};
