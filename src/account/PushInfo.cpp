#include "account/PushInfo.h"

#include "data/net/UserInfo.h"

QString PushInfo::PushID() {
    const auto user = UserInfo::User();
    return "b" + (user && !user->userPhone.isNull() ? user->userPhone : QStringLiteral("(null)"));
}
