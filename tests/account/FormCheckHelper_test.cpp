#include "account/FormCheckHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Check = std::function<std::optional<QString>(const QString&)>;

struct Case {
    const char* check;
    QString text;
    std::optional<QString> message;
};

std::optional<QString> none() { return std::nullopt; }
std::optional<QString> says(const char* message) { return QString::fromUtf8(message); }

TEST(FormCheckHelperTest, AcceptsOrAnswersTheMessageToShow) {
    const std::map<std::string, Check> checks = {
        {"name", FormCheckHelper::vailableName},
        {"phone", FormCheckHelper::vailablePhone},
        {"pwd", FormCheckHelper::vailablePwd},
        {"code", FormCheckHelper::vailableVerificationCode},
    };
    const Case cases[] = {
        {"name", "王五", none()},
        {"name", QString(10, QChar(u'张')), none()},
        {"name", "王", says("用户名必须为2-10字符")},
        {"name", QString(11, 'a'), says("用户名必须为2-10字符")},
        {"name", "", says("用户名不能为空")},
        {"name", QString(), says("用户名不能为空")},
        {"phone", "13800138000", none()},
        {"phone", "1abcdefghij", none()},
        {"phone", "23800138000", says("手机号码错误")},
        {"phone", "1380013800", says("手机号码错误")},
        {"phone", "138001380001", says("手机号码错误")},
        {"phone", "", says("手机号码不能为空")},
        {"pwd", "123456", none()},
        {"pwd", QString(16, 'x'), none()},
        {"pwd", QString(17, 'x'), none()},
        {"pwd", "12345", says("密码长度为6-16位")},
        {"pwd", "", says("密码不能为空")},
        {"code", "AB12cd34EF", none()},
        {"code", "识别码识别码识别码识", none()},
        {"code", "AB12cd34E", says("请输入10位客户识别码")},
        {"code", "AB12cd34EFG", says("请输入10位客户识别码")},
        {"code", QString(), says("请输入10位客户识别码")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checks.at(c.check)(c.text), c.message) << c.check << " " << qPrintable(c.text);
    }
}

} // namespace
