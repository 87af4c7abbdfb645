/*
 * Tests the password change from the typed fields to the sign-out. Pressing Done disables the
 * button and starts a pause on the test clock; only after it does a check message show or the
 * request go out, so a test advances Clock by kCheckDelay before it looks for either. Server
 * answers take real time and are awaited with waitFor instead. The tests also follow the passwords
 * themselves: what the fields let in, what is sent, and what reaches the console or the files at
 * home.
 */
#include "account/ChangePwdViewController.h"
#include "account/UserCenterFixture.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestBase.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>

namespace {

// Kept outside the fixture because a Qt message handler is a plain function and can capture
// nothing.
QStringList consoleLines;
void keepConsoleLine(QtMsgType, const QMessageLogContext&, const QString& line) {
    consoleLines.append(line);
}

// The password change, opened from the user center's "修改密码" entry.
class PasswordChange : public UserCenterFixture {
protected:
    void SetUp() override {
        UserCenterFixture::SetUp();
        open();
        tapRow(3);
        screen = qobject_cast<ChangePwdViewController*>(top());
        ASSERT_NE(screen, nullptr);
        // Drops what opening the page sent, so the tests see just the requests made from here on.
        server.clearReceivedRequests();
    }

    // Clears each field first, so a test can fill the form repeatedly; an empty text leaves its
    // field empty.
    void fill(const QString& original, const QString& fresh, const QString& verify) {
        const std::pair<TextField*, QString> fields[] = {{screen->txfOriginalPassword(), original},
                                                         {screen->txfNewPassword(), fresh},
                                                         {screen->txfVerifyPassword(), verify}};
        for (const auto& [field, text] : fields) {
            Ui::clear(field);
            Ui::typeInto(field, text);
        }
    }

    void pressDone() { Finger::tap(screen->rightButton()->customView()); }

    ChangePwdViewController* screen = nullptr;
};

TEST_F(PasswordChange, EachCheckMessageShowsOnlyAfterTheSecondsPauseWithDoneDisabledMeanwhile) {
    struct Case {
        const char* original;
        const char* fresh;
        const char* verify;
        const char* message;
    };
    // Each case fixes which message wins. In the second the current password is empty too, yet the
    // mismatch of "xin2024ab" and "xin2024ac" is what shows. The third has a new password of 5
    // characters, one short of the minimum, and the fourth a current password of 3 with a valid
    // new one.
    const Case cases[] = {
        {"", "", "", "密码不能为空"},
        {"", "xin2024ab", "xin2024ac", "两次输入不一致"},
        {"demo1234", "abcde", "abcde", "密码长度为6-16位"},
        {"abc", "xin2024ab", "xin2024ab", "密码长度为6-16位"},
    };
    for (const Case& c : cases) {
        fill(c.original, c.fresh, c.verify);
        pressDone();
        EXPECT_FALSE(screen->rightButton()->isEnabled()) << c.message;
        // Nine tenths of the pause must show nothing; the remaining tenth completes it and brings
        // the message. The test clock moves, so no real time is spent.
        Clock::advance(ChangePwdViewController::kCheckDelay * 0.9);
        EXPECT_FALSE(shownPrompt()) << c.message;
        EXPECT_FALSE(screen->rightButton()->isEnabled()) << c.message;
        Clock::advance(ChangePwdViewController::kCheckDelay * 0.1);
        const std::optional<ShownPrompt> shown = shownPrompt();
        ASSERT_TRUE(shown) << c.message;
        EXPECT_EQ(shown->text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown->seconds, ChangePwdViewController::kCheckPromptSeconds);
        EXPECT_TRUE(screen->rightButton()->isEnabled()) << c.message;
        // The next case expects no prompt during its pause, so this one has to go first.
        clearPrompts();
    }
    EXPECT_TRUE(server.receivedRequests("changepasswordext").isEmpty());
}

TEST_F(PasswordChange, ASeventeenthTypedCharacterIsRefused) {
    TextField* fresh = screen->txfNewPassword();
    // Seventeen letters, a to q: the first sixteen stay and the q is refused.
    Ui::typeInto(fresh, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(fresh->text(), "abcdefghijklmnop");
}

// A new password is one that typing can give again at sign-in, where typing stops at 16: a
// paste that would carry the new or the repeated password past 16 characters does not land, so
// the check finds the fields as they were and nothing is sent; one of 16 lands and is set. The
// current password, like sign-in's, takes a long paste whole, and the check itself judges no
// upper length.
TEST_F(PasswordChange, ANewPasswordPastedPastSixteenIsRefusedWholeAndNothingIsSent) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    TextField* current = screen->txfOriginalPassword();
    FieldEdits::paste(current, letters.left(19));
    EXPECT_EQ(current->text(), letters.left(19)) << "the current password may have been set elsewhere";
    // Called directly with 26 letters for both new passwords, the check finds nothing wrong: the
    // upper limit is kept by the fields, not here.
    EXPECT_EQ(ChangePwdViewController::check(FakeData::kDemoPassword, letters, letters), std::nullopt);
    Ui::clear(current);
    Ui::typeInto(current, FakeData::kDemoPassword);

    // 17 is the first length past the limit, 19 a length the current password field has just
    // accepted.
    for (const int length : {17, 19}) {
        for (TextField* field : {screen->txfNewPassword(), screen->txfVerifyPassword()}) {
            Ui::clear(field);
            FieldEdits::paste(field, letters.left(length));
            ASSERT_EQ(field->text(), QString()) << length << " characters: refused whole";
            ASSERT_TRUE(shownPrompt()) << length;
            EXPECT_EQ(shownPrompt()->text, QStringLiteral("密码最多16位"));
            // Takes the paste's own message away, so the prompt read after Done can come only from
            // the check.
            clearPrompts();
        }
        pressDone();
        Clock::advance(ChangePwdViewController::kCheckDelay);
        ASSERT_TRUE(shownPrompt()) << length;
        // Both refused pastes left their fields empty, and that is what the check reports.
        EXPECT_EQ(shownPrompt()->text, QStringLiteral("密码不能为空"));
        clearPrompts();
    }
    EXPECT_TRUE(server.receivedRequests("changepasswordext").isEmpty());

    const QString sixteen = letters.left(16);
    for (TextField* field : {screen->txfNewPassword(), screen->txfVerifyPassword()}) {
        FieldEdits::paste(field, sixteen);
        EXPECT_EQ(field->text(), sixteen);
    }
    pressDone();
    Clock::advance(ChangePwdViewController::kCheckDelay);
    // The success alert follows the server's answer, so the request is already recorded when it
    // shows.
    ASSERT_TRUE(waitFor([this] { return !alerts->shown.isEmpty(); }));
    const std::optional<FakeRequest> sent = server.lastRequest("changepasswordext");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("newpassword"), RKSHttpRequestBase::passwordDigest(sixteen));
}

TEST_F(PasswordChange, AnAcceptedChangeSendsOnlyDigestsThenItsAlertSignsOut) {
    int signOuts = 0;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, kLogoutNotification,
                                                    [&](const Notification&) { ++signOuts; });
    consoleLines.clear();
    // Installed before the typing, so that lines logged while the fields are filled are caught as
    // well as those of the request.
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    fill(QStringLiteral("demo1234"), QStringLiteral("xin2024ab"), QStringLiteral("xin2024ab"));
    ScreenShots::save(&window, QStringLiteral("user_center_change_password"));
    pressDone();
    Clock::advance(ChangePwdViewController::kCheckDelay);
    const bool answered = waitFor([this] { return !alerts->shown.isEmpty(); });
    // Put back before the assertion: a failing ASSERT leaves the test at once and would otherwise
    // keep the handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(answered);

    const std::optional<FakeRequest> sent = server.lastRequest("changepasswordext");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("password"), RKSHttpRequestBase::passwordDigest(QStringLiteral("demo1234")));
    EXPECT_EQ(sent->param("newpassword"), RKSHttpRequestBase::passwordDigest(QStringLiteral("xin2024ab")));
    // Searches the console for both passwords in clear and for the digest of the new one.
    for (const QString& line : consoleLines) {
        EXPECT_FALSE(line.contains("demo1234") || line.contains("xin2024ab") ||
                     line.contains(RKSHttpRequestBase::passwordDigest(QStringLiteral("xin2024ab"))))
            << line.toStdString();
    }
    // Reads the files at home, hidden ones included, as raw bytes; neither the new password nor
    // its digest may be in them. A file that cannot be opened fails the test instead of being
    // passed over.
    QDirIterator files(Paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        EXPECT_FALSE(
            stored.contains("xin2024ab") ||
            stored.contains(RKSHttpRequestBase::passwordDigest(QStringLiteral("xin2024ab")).toUtf8()))
            << "no password is kept: " << file.fileName().toStdString();
    }
    EXPECT_EQ(alerts->shown[0].alert.title, QString());
    EXPECT_EQ(alerts->shown[0].alert.message, "密码修改成功");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"确定"});
    // Success alone neither enables Done again nor signs out; both assertions hold while the alert
    // is still open.
    EXPECT_FALSE(screen->rightButton()->isEnabled());
    EXPECT_EQ(signOuts, 0);

    // Its one button posts the logout notification once and returns to the user center.
    alerts->tap(0, 0);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(top(), center);
}

TEST_F(PasswordChange, ARefusedChangeShowsTheServersReasonForASecondAndDoneWorksAgain) {
    // "wrong123" has 8 characters and passes the local check, so the refusal has to come from the
    // server.
    fill(QStringLiteral("wrong123"), QStringLiteral("xin2024ab"), QStringLiteral("xin2024ab"));
    pressDone();
    Clock::advance(ChangePwdViewController::kCheckDelay);
    ASSERT_TRUE(waitFor([] { return shownPrompt().has_value(); }));
    EXPECT_EQ(shownPrompt()->text, "原密码错误");
    EXPECT_EQ(shownPrompt()->seconds, ChangePwdViewController::kFailurePromptSeconds);
    EXPECT_TRUE(screen->rightButton()->isEnabled());
    EXPECT_TRUE(alerts->shown.isEmpty());
    // The form keeps its text, so the user can correct the current password and press Done again.
    EXPECT_EQ(screen->txfNewPassword()->text(), "xin2024ab");
}

} // namespace
