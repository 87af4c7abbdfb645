#include "detail/FileOperation.h"

QString FileOperation::getInitMessages(const MUserInfo& user) {
    // "%14S" would read as placeholder 14, so the shop's name is joined first.
    return QStringLiteral("您好，我是%1%2，欢迎来店看车试驾，我将竭诚为您服务。电话：%3，地址：%4。")
        .arg(user.companySimple + QStringLiteral("4S店"), user.userName, user.userPhone, user.address);
}
