#include "detail/FileOperation.h"

#include "data/UserInfo.h"

QString FileOperation::getInitMessages() {
    const MUserInfo user = UserInfo::User().value_or(MUserInfo());
    return QStringLiteral("您好，我是%14S店%2，欢迎来店看车试驾，我将竭诚为您服务。电话：%3，地址：%4。")
        .arg(user.companySimple, user.userName, user.userPhone, user.address);
}
