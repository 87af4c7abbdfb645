#include "account/FormCheckHelper.h"

namespace {

std::optional<QString> verdict(bool accepted, const QString& text, const char* emptyMessage,
                               const char* otherMessage) {
    if (accepted) {
        return std::nullopt;
    }
    return QString::fromUtf8(text.isEmpty() ? emptyMessage : otherMessage);
}

} // namespace

std::optional<QString> FormCheckHelper::vailableName(const QString& text) {
    return verdict(text.size() >= 2 && text.size() <= 10, text, "用户名不能为空", "用户名必须为2-10字符");
}

std::optional<QString> FormCheckHelper::vailablePhone(const QString& text) {
    // Only the length and the leading 1 are checked: the form offers a number pad.
    return verdict(text.size() == 11 && text.startsWith('1'), text, "手机号码不能为空", "手机号码错误");
}

std::optional<QString> FormCheckHelper::vailablePwd(const QString& text) {
    // The upper bound of 16 comes from the password fields' input limit, not from here.
    return verdict(text.size() >= 6, text, "密码不能为空", "密码长度为6-16位");
}

std::optional<QString> FormCheckHelper::vailableVerificationCode(const QString& text) {
    return verdict(text.size() == 10, text, "请输入10位客户识别码", "请输入10位客户识别码");
}
