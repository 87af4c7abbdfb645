#include "account/AccountFlowFixture.h"
#include "account/ChangePwdViewController.h"
#include "account/ForgetKeywordView.h"
#include "account/ForgetKeywordViewController.h"
#include "account/RegistView.h"
#include "account/RegistViewController.h"
#include "account/SmsCodeCountdown.h"
#include "fakeserver/FakeData.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <ostream>
#include <string>

// The new-password fields of registration, the forgotten password and the password change,
// each reached on its own screen as the salesperson reaches it. A paste that would carry a new
// password past 16 characters does not land, and a one-line prompt says why; one that fits
// lands without a word.

namespace {

const QString kTooLong = QStringLiteral("密码最多16位");

class NewPasswordPaste;

struct Screen {
    const char* name;
    // Opens the screen and brings its new-password fields into view.
    QList<TextField*> (NewPasswordPaste::*reach)();
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class NewPasswordPaste : public AccountFlowFixture, public testing::WithParamInterface<Screen> {
public:
    // Registration's details page, after a dealer is picked.
    QList<TextField*> registration() {
        auto* screen = open<RegistViewController>(QStringLiteral("注册新账号"));
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return {};
        }
        RegistView* view = screen->registView();
        Ui::typeInto(view->searchTextField(), QStringLiteral("东岳"));
        TableView* hits = view->tableView();
        EXPECT_TRUE(waitFor([hits] { return !hits->isHidden() && hits->numberOfRowsInSection(0) == 1; }));
        Finger::tap(hits->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        tap(screen->rightButton());
        EXPECT_EQ(screen->pageIndex(), 2);
        return {view->txfPWD(), view->txfCheckPwd()};
    }

    // The forgotten password's second page, after the code sent to the demo phone is accepted.
    QList<TextField*> forgottenPassword() {
        auto* screen = open<ForgetKeywordViewController>(QStringLiteral("忘记密码？"));
        EXPECT_NE(screen, nullptr);
        if (!screen) {
            return {};
        }
        ForgetKeywordView* view = screen->forgetView();
        retype(view->phoneNumTxf(), FakeData::kDemoPhone);
        Finger::tap(view->getVerifyCodeBtn());
        EXPECT_TRUE(waitFor([screen] { return screen->countdown()->isCounting(); }));
        retype(view->verifyCodeTxf(), FakeData::kVerificationCode);
        tap(screen->rightButton());
        EXPECT_TRUE(waitFor([screen] { return screen->pageIndex() == 2; }));
        EXPECT_TRUE(waitingPromptGoes());
        return {view->passwordTxf(), view->checkPasswordTxf()};
    }

    // The password change, pushed as the user center pushes it.
    QList<TextField*> passwordChange() {
        auto* screen = new ChangePwdViewController;
        stack->pushViewController(screen, false);
        window.layoutIfNeeded();
        return {screen->txfNewPassword(), screen->txfVerifyPassword()};
    }
};

TEST_P(NewPasswordPaste, APastePastSixteenLandsNotAndAPromptSaysWhy) {
    const QList<TextField*> fields = (this->*GetParam().reach)();
    ASSERT_EQ(fields.size(), 2);
    const QString ten = QStringLiteral("xin2024abc");
    for (TextField* field : fields) {
        SCOPED_TRACE(field->placeholder().toStdString());
        Ui::typeInto(field, ten);
        ASSERT_EQ(field->text(), ten);

        FieldEdits::paste(field, QStringLiteral("1234567"));
        EXPECT_EQ(field->text(), ten) << "nothing of a paste to 17 characters lands";
        EXPECT_EQ(takePrompt().text, kTooLong);

        FieldEdits::paste(field, QStringLiteral("123456"));
        EXPECT_EQ(field->text(), ten + QStringLiteral("123456")) << "a paste to 16 characters lands";
        EXPECT_FALSE(shownPrompt());

        FieldEdits::paste(field, QStringLiteral("7"));
        EXPECT_EQ(field->text(), ten + QStringLiteral("123456")) << "a full field takes no paste";
        EXPECT_EQ(takePrompt().text, kTooLong);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeScreens, NewPasswordPaste,
                         testing::Values(Screen{"Registration", &NewPasswordPaste::registration},
                                         Screen{"ForgottenPassword", &NewPasswordPaste::forgottenPassword},
                                         Screen{"PasswordChange", &NewPasswordPaste::passwordChange}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
