/*
 * Checks how phone numbers and message texts become "tel:" and "sms:" addresses, and what dialling
 * and the composer report back. The fixture puts a recording opener in Dialler, and the composer's
 * addresses arrive there too, so one list shows whatever would have left the app. Results come
 * from the opener's answer, from the button pressed and from a lookup that says whether the
 * desktop has a program for a scheme.
 */
#include "platform/services/Dialler.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The dialler and the composer hand "tel:" and "sms:" addresses to the desktop; here an opener
// records them, so nothing is launched.
namespace {

// The opener is static state that captures this fixture, so TearDown has to remove it before the
// fixture is destroyed.
class DiallerAndComposer : public ::testing::Test {
protected:
    void SetUp() override {
        Dialler::setOpener([this](const QString& url) {
            opened.append(url);
            return accepts;
        });
    }
    void TearDown() override { Dialler::setOpener(nullptr); }

    QStringList opened;
    // What the opener answers; false plays a desktop that refuses the address.
    bool accepts = true;
};

TEST_F(DiallerAndComposer, ThePhoneIsDataThatCannotChangeTheAddress) {
    struct Case {
        QString phone;
        QString tel;
        QString sms;
    };
    // Characters with a meaning in an address are percent-encoded: "+" becomes %2B, a space %20,
    // and "/", "?" and "#" become %2F, %3F and %23, so a phone cannot begin a path, a query or a
    // fragment. The body 你好 is encoded from its six UTF-8 bytes.
    const QList<Case> cases{
        {"13912345678", "tel://13912345678", "sms:13912345678?body=%E4%BD%A0%E5%A5%BD"},
        {"+86 139", "tel://%2B86%20139", "sms:%2B86%20139?body=%E4%BD%A0%E5%A5%BD"},
        {"139/evil?x#y", "tel://139%2Fevil%3Fx%23y", "sms:139%2Fevil%3Fx%23y?body=%E4%BD%A0%E5%A5%BD"},
        {"1@h:2,3", "tel://1%40h%3A2%2C3", "sms:1%40h%3A2%2C3?body=%E4%BD%A0%E5%A5%BD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialler::telUrl(c.phone), c.tel) << c.phone.toStdString();
        EXPECT_EQ(SmsComposer::smsUrl({c.phone}, QStringLiteral("你好")), c.sms) << c.phone.toStdString();
    }
    // The comma between two recipients stays bare, while one inside a phone becomes %2C, as in the
    // last case above. An empty text leaves out "?body=" altogether.
    EXPECT_EQ(SmsComposer::smsUrl({"139", "138"}, QString()), "sms:139,138");
    // With "&" as %26 and "=" as %3D the text stays one value and cannot add a second body
    // parameter.
    EXPECT_EQ(SmsComposer::smsUrl({"139"}, "a&body=b"), "sms:139?body=a%26body%3Db");
}

TEST_F(DiallerAndComposer, DiallingOpensTheTelAddressAndTellsWhetherItWasTaken) {
    EXPECT_TRUE(Dialler::dial("13912345678"));
    accepts = false;
    EXPECT_FALSE(Dialler::dial("13800000000"));
    // The refused address is listed as well, because the opener records before it answers.
    EXPECT_EQ(opened, QStringList({"tel://13912345678", "tel://13800000000"}));
}

TEST_F(DiallerAndComposer, TheComposerReportsSentFailedOrCancelledOnce) {
    struct Case {
        const char* button;
        bool accepts;
        int result;
        int opens;
    };
    const QList<Case> cases{{"发送", true, SmsComposer::Sent, 1},
                            {"发送", false, SmsComposer::Failed, 1},
                            {"取消", true, SmsComposer::Cancelled, 0}};
    for (const Case& c : cases) {
        opened.clear();
        accepts = c.accepts;
        Window window;
        window.makeKeyAndVisible();
        auto* composer = new SmsComposer({"13912345678"}, QStringLiteral("周末试驾"));
        ASSERT_TRUE(composer->present(&window));
        window.layoutIfNeeded();
        // The spy has to be connected before the first tap, or the result would go by unseen.
        QSignalSpy finished(composer, &SmsComposer::didFinishWithResult);
        Button* button = QString(c.button) == "发送" ? composer->sendButton() : composer->cancelButton();
        Finger::tap(button);
        // The second tap must change nothing: still one result, and at most one address opened.
        Finger::tap(button);
        ASSERT_EQ(finished.size(), 1) << c.button;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.result);
        EXPECT_EQ(opened.size(), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened.first(), "sms:13912345678?body=" + QUrl::toPercentEncoding("周末试驾"));
        }
    }
}

TEST_F(DiallerAndComposer, TheComposerSendsTheEditedBody) {
    Window window;
    window.makeKeyAndVisible();
    auto* composer = new SmsComposer({"13912345678"}, QString());
    ASSERT_TRUE(composer->present(&window));
    EXPECT_EQ(composer->body(), "");
    // The composer starts with an empty body, so the text in the address can only come from this
    // edit, read at the moment of sending.
    composer->bodyView()->setText(QStringLiteral("明天见"));
    composer->send();
    EXPECT_EQ(opened, QStringList({"sms:13912345678?body=" + QUrl::toPercentEncoding("明天见")}));
}

TEST_F(DiallerAndComposer, WithoutAProgramForTheSchemeNothingIsHandedOnAndNothingReportsSuccess) {
    struct Case {
        const char* scheme; // the one scheme the desktop has no program for
        bool canSendText;
        bool dials;
        int sendResult;
    };
    // The opener accepts throughout, so a failure here comes from the lookup alone. Without "sms"
    // the composer fails while dialling still works, and without "tel" it is the other way round.
    const QList<Case> cases{{"sms", false, true, SmsComposer::Failed}, {"tel", true, false, SmsComposer::Sent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        SchemeHandlers::setLookup([&c](const QString& scheme) { return scheme != c.scheme; });
        opened.clear();
        EXPECT_EQ(SmsComposer::canSendText(), c.canSendText);
        EXPECT_EQ(Dialler::dial("13912345678"), c.dials);
        Window window;
        window.makeKeyAndVisible();
        auto* composer = new SmsComposer({"13912345678"}, QString());
        ASSERT_TRUE(composer->present(&window));
        QSignalSpy finished(composer, &SmsComposer::didFinishWithResult);
        composer->send();
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.sendResult);
        // The other scheme's address may well be in the list; only the scheme without a program
        // must be absent.
        for (const QString& url : opened) {
            EXPECT_FALSE(url.startsWith(QString(c.scheme) + ":")) << url.toStdString();
        }
    }
}

} // namespace
