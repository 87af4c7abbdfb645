/*
 * Looks up fixed Chinese texts for failure codes and failure types with plain switches, keeping no
 * state.
 */
#include "data/net/RKSHttpRequestErrorCode.h"

#include "data/net/RKSHttpRequestErrorType.h"

QString RKSHttpRequestErrorCode::CustomerErrorCodeToString(int code) {
    switch (code) {
    case EmptyResult: return QStringLiteral("返回json为空");
    case MappingFailed: return QStringLiteral("返回json错误");
    default: return QString();
    }
}

QString RKSHttpRequestErrorCode::TypeToString(int type) {
    switch (RKSHttpRequestErrorType(type)) {
    case RKSHttpRequestErrorType::UnusableReply: return QStringLiteral("错误");
    case RKSHttpRequestErrorType::NetworkFailure: return QStringLiteral("网络错误");
    case RKSHttpRequestErrorType::ServerRefusal: return QStringLiteral("服务器错误");
    }
    // Reached by a number outside the enum, such as 3, since the cast above does not check its
    // value.
    return QString();
}
