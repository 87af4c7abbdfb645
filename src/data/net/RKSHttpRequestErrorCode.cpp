#include "data/net/RKSHttpRequestErrorCode.h"

QString RKSHttpRequestErrorCode::CustomerErrorCodeToString(int code) {
    switch (code) {
    case EmptyResult: return QStringLiteral("返回json为空");
    case MappingFailed: return QStringLiteral("返回json错误");
    default: return QString();
    }
}
