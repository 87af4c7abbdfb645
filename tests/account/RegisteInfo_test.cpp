/*
 * Checks which message a registration form answers with by running a table of spoiled forms
 * through vailable(). Each row starts from a fresh valid form, lets its lambda damage that form in
 * place, and compares the answer with an expected optional message. nullopt stands for a form with
 * nothing to report. Since the form is rebuilt for each row, damage from one row cannot reach the
 * next.
 */
#include "account/RegisteInfo.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each value here has to pass by itself, or its message would hide those of the fields checked
// after it. The password has six characters, the lower bound named in the length message.
// confirmCode stays unset, since the form counts as valid without it.
RegisteInfo validForm() {
    RegisteInfo info;
    info.dealerId = 88;
    info.dealerName = QStringLiteral("星河汽车销售服务有限公司");
    info.salerName = QStringLiteral("王晓明");
    info.salerPhone = QStringLiteral("13800138000");
    info.salerPwd = QStringLiteral("abc123");
    return info;
}

// Each case spoils a valid form; the first problem in the order the salesperson filled the form
// in (dealership, name, phone, password) is the one reported, whatever follows it.
TEST(RegisteInfoTest, AnswersTheFirstProblemInTheFormsOrderOrNothing) {
    struct Case {
        const char* name;
        std::function<void(RegisteInfo&)> spoil;
        std::optional<QString> message;
    };
    const QString noDealer = QStringLiteral("请在列表中点选正确的4s店");
    const QList<Case> cases{
        {"a search hit without a dealer id, everything else wrong too",
         [](RegisteInfo& info) {
             info.dealerId = 0;
             info.salerName.clear();
             info.salerPhone = QStringLiteral("2");
             info.salerPwd.clear();
         },
         noDealer},
        {"a typed dealership name that was never picked", [](RegisteInfo& info) { info.dealerId = 0; },
         noDealer},
        {"a negative dealer id", [](RegisteInfo& info) { info.dealerId = -1; }, noDealer},
        {"no name, the phone wrong too",
         [](RegisteInfo& info) {
             // An empty name has its own message, so emptiness must be tested before the 2-10
             // length rule, which would also catch a length of 0.
             info.salerName.clear();
             info.salerPhone.clear();
         },
         QStringLiteral("用户名不能为空")},
        {"a one-character name", [](RegisteInfo& info) { info.salerName = QStringLiteral("王"); },
         QStringLiteral("用户名必须为2-10字符")},
        {"an eleven-character name", [](RegisteInfo& info) { info.salerName = QString(11, QChar(u'张')); },
         QStringLiteral("用户名必须为2-10字符")},
        {"no phone, the password wrong too",
         [](RegisteInfo& info) {
             info.salerPhone.clear();
             info.salerPwd = QStringLiteral("1");
         },
         QStringLiteral("手机号码不能为空")},
        {"a phone not starting with 1",
         [](RegisteInfo& info) { info.salerPhone = QStringLiteral("23800138000"); },
         QStringLiteral("手机号码错误")},
        {"a ten-digit phone", [](RegisteInfo& info) { info.salerPhone = QStringLiteral("1380013800"); },
         QStringLiteral("手机号码错误")},
        {"no password", [](RegisteInfo& info) { info.salerPwd.clear(); }, QStringLiteral("密码不能为空")},
        {"a five-character password", [](RegisteInfo& info) { info.salerPwd = QStringLiteral("12345"); },
         QStringLiteral("密码长度为6-16位")},
        {"a valid form, whatever its code", [](RegisteInfo& info) { info.confirmCode.clear(); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        RegisteInfo info = validForm();
        c.spoil(info);
        // EXPECT lets the remaining rows run after a mismatch, and the streamed name tells which
        // row failed.
        EXPECT_EQ(info.vailable(), c.message) << c.name;
    }
}

} // namespace
