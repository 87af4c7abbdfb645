#pragma once

#include <QString>

// Texts of the request client's own failure codes and of the failure types; nothing for a
// value without a text.
class RKSHttpRequestErrorCode {
public:
    enum : int { EmptyResult = 0, MappingFailed = 1 };

    static QString CustomerErrorCodeToString(int code); // 0 "返回json为空", 1 "返回json错误"
    static QString TypeToString(int type);              // 0 "错误", 1 "网络错误", 2 "服务器错误"
};
