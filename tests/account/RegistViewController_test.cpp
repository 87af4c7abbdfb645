/*
 * Walks the registration flow through its three pages, dealer search, personal details and SMS
 * code, against a fake server, and checks what the screen shows and what is sent. The fixture
 * opens the flow from sign-in, and its helpers build on each other: picking a dealer unlocks page
 * 2, and valid details accepted by the server unlock page 3. Server faults hold or refuse single
 * requests so that the moments between request and reply can be looked at. Tests about the
 * countdown drive the clock themselves, and tests about layout compare rectangles in the window.
 */
#include "account/AccountFlowFixture.h"
#include "account/RegistView.h"
#include "account/RegistViewController.h"
#include "account/SmsCodeCountdown.h"
#include "account/StepIndicator.h"
#include "data/net/RKSHttpRequestBase.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "fakeserver/FakeData.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The fake server has no account for this phone at the start, so the check after page 2 lets it
// through.
const QString kNewPhone = QStringLiteral("13900139000");
const QString kNewPassword = QStringLiteral("xin2024ab");
const QString kNextDealer = QStringLiteral("东岳汽车贸易有限公司");
// Has to agree with the id the fake server gives kNextDealer; it is also what the registration
// sends as companyid.
constexpr qint32 kNextDealerId = 89;

// Every test starts on page 1 of a freshly opened flow, with no dealer picked.
class Registration : public AccountFlowFixture {
protected:
    void SetUp() override {
        AccountFlowFixture::SetUp();
        screen = open<RegistViewController>(QStringLiteral("注册新账号"));
        // After a fatal failure in SetUp gtest does not run the test body, which uses both
        // pointers unchecked.
        ASSERT_NE(screen, nullptr);
        view = screen->registView();
    }

    // Gives the hit names in row order. A hidden list counts as no hits whatever rows it still
    // holds, and a row for which the table returns no cell is left out.
    QStringList shownHits() const {
        QStringList names;
        TableView* hits = view->tableView();
        for (int row = 0; row < hits->numberOfRowsInSection(0); ++row) {
            if (TableViewCell* cell = hits->cellForRowAtIndexPath(IndexPath::forRow(row, 0))) {
                names << cell->textLabel()->text();
            }
        }
        return hits->isHidden() ? QStringList() : names;
    }

    // Hits arrive with the server's reply, so the list is polled. The whole list has to match in
    // order: one hit too many keeps this waiting until it fails.
    bool hitsBecome(const QStringList& names) {
        return waitFor([&] { return shownHits() == names; });
    }

    // The typed text matches a single dealer, so row 0 is known to be kNextDealer. The tap must
    // wait for the reply, since the row does not exist before it. Leaves the flow on page 1 with
    // the next button enabled.
    void pickDealer() {
        Ui::typeInto(view->searchTextField(), QStringLiteral("东岳"));
        ASSERT_TRUE(hitsBecome({kNextDealer}));
        Finger::tap(view->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_EQ(screen->regInfo().dealerId, kNextDealerId);
    }

    QList<QRectF> shownDetails() const;

    bool rightEnabled() const { return screen->rightButton()->isEnabled(); }
    // The cast is unchecked: it relies on the bar item's custom view being a Button.
    QString rightTitle() const {
        return static_cast<Button*>(screen->rightButton()->customView())->currentTitle();
    }

    // Retyping replaces what a field holds, so calls can follow each other with different values
    // and no clearing in between.
    void fillDetails(const QString& name, const QString& phone, const QString& password,
                     const QString& repeat) {
        retype(view->txfName(), name);
        retype(view->txfPhoneNum(), phone);
        retype(view->txfPWD(), password);
        retype(view->txfCheckPwd(), repeat);
    }

    // Goes from page 1 to page 3 with valid details. Page 2 comes at once, but page 3 only after
    // the server has accepted the phone, hence the wait. The waiting prompt must be gone before a
    // test looks for prompts of its own. No code has been requested yet at the end.
    void reachCodePage() {
        pickDealer();
        tap(screen->rightButton());
        ASSERT_EQ(screen->pageIndex(), 2);
        fillDetails(QStringLiteral("李雷"), kNewPhone, kNewPassword, kNewPassword);
        tap(screen->rightButton());
        ASSERT_TRUE(waitFor([this] { return screen->pageIndex() == 3; }));
        ASSERT_TRUE(waitingPromptGoes());
    }

    // Pages lie side by side, each as wide as the view: at a width of 375, page 3 starts at x =
    // 750. The comparison is exact, so a scroll that stopped halfway counts as no page.
    bool pageShown(int page) const {
        return view->scrollView()->contentOffset().x() == (page - 1) * view->bounds().width();
    }

    // Steps and arrows are numbered from 1 as on the screen, the lists behind them from 0.
    QColor stepColour(int step) const { return view->steps()->labels().at(step - 1)->textColor(); }
    // On pages 1 and 2 the arrow with the page's own number is orange and the other is in shadow;
    // on page 3 both are in shadow.
    bool arrowIs(int arrow, const QString& image) const {
        return view->steps()->arrows().at(arrow - 1)->image() == Image::named(image);
    }

    // Both pointers dangle once the flow has been left and deleted, so a test that leaves it must
    // watch it through a QPointer.
    RegistViewController* screen = nullptr;
    RegistView* view = nullptr;
};

} // namespace

TEST_F(Registration, TypingShowsHitsAsItGoesPickingOneEnablesNextAndClearingResets) {
    EXPECT_EQ(screen->title(), QStringLiteral("注册"));
    EXPECT_FALSE(rightEnabled());
    EXPECT_EQ(rightTitle(), QStringLiteral("下一步"));
    EXPECT_TRUE(view->tableView()->isHidden());
    EXPECT_TRUE(arrowIs(1, StepIndicator::kOrangeArrow));
    EXPECT_TRUE(arrowIs(2, StepIndicator::kShadowArrow));
    EXPECT_EQ(stepColour(1), KQFlatSettings::flowStepCurrent());

    Ui::typeInto(view->searchTextField(), QStringLiteral("汽"));
    ASSERT_TRUE(hitsBecome({QStringLiteral("星河汽车销售服务有限公司"), kNextDealer}));
    // Typing appends to the 汽 already there, one change per character, so the searches carry 汽, 汽车
    // and 汽车贸. The first dealer's name has no 贸 after 汽车, which leaves one hit.
    Ui::typeInto(view->searchTextField(), QStringLiteral("车贸"));
    ASSERT_TRUE(hitsBecome({kNextDealer})) << "the hits narrow as typing goes on";
    EXPECT_EQ(server.receivedRequests("SearchDealers").size(), 3) << "one search per change";
    EXPECT_FALSE(rightEnabled());

    Finger::tap(view->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    EXPECT_EQ(view->searchTextField()->text(), kNextDealer);
    EXPECT_TRUE(view->tableView()->isHidden());
    EXPECT_EQ(screen->regInfo().dealerId, kNextDealerId);
    EXPECT_EQ(screen->regInfo().dealerName, kNextDealer);
    EXPECT_TRUE(rightEnabled());

    // Cutting the last character leaves a beginning of the dealer's name, so the same hit comes
    // back. The button is disabled although the dealer id is still set: its state follows the
    // picking, not the id.
    QTest::keyClick(view->searchTextField()->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(rightEnabled()) << "typing again disables the button until a hit is picked";
    ASSERT_TRUE(hitsBecome({kNextDealer}));
    EXPECT_EQ(screen->regInfo().dealerId, kNextDealerId)
        << "the dealer picked before stays until the field is cleared";

    Ui::clear(view->searchTextField());
    EXPECT_TRUE(view->tableView()->isHidden());
    EXPECT_EQ(screen->regInfo().dealerId, 0);
    EXPECT_TRUE(screen->regInfo().dealerName.isEmpty());
    EXPECT_FALSE(rightEnabled());
    tap(screen->rightButton());
    EXPECT_EQ(screen->pageIndex(), 1) << "no dealer, no page 2";
}

// The reply to 星 is held back until the field is empty, so it arrives for a text that is no longer
// there.
TEST_F(Registration, ASearchReplyForATextTheFieldNoLongerHoldsIsDropped) {
    server.setFault("SearchDealers", FakeFault::hold());
    Ui::typeInto(view->searchTextField(), QStringLiteral("星"));
    ASSERT_TRUE(waitFor([this] { return server.heldCount("SearchDealers") == 1; }));
    Ui::clear(view->searchTextField());
    // Ending the fault does not let go of the request already held; it only keeps the later search
    // from being held as well. Releasing comes second.
    server.clearFaults();
    server.releaseHeld("SearchDealers");
    // A later request on the same client answers after the released one.
    bool answered = false;
    RKSHttpRequestLogin::searchKeywords(
        QStringLiteral("东"), [&answered](const QList<MSearchDealerInfo>&) { answered = true; },
        [&answered](const QString&) { answered = true; });
    ASSERT_TRUE(waitFor([&answered] { return answered; }));
    // Runs what is still queued, so that a list wrongly filled by the old reply would show before
    // the checks. The probing search has callbacks of its own and leaves the screen's dealers
    // alone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->tableView()->isHidden()) << "the list stays hidden under the empty field";
    EXPECT_TRUE(screen->dealerInfos().isEmpty());
}

TEST_F(Registration, SecondPageKeepsFirstPagesButtonStateUntilAFieldChangesAndPromptsTheFirstProblem) {
    pickDealer();
    tap(screen->rightButton());
    ASSERT_EQ(screen->pageIndex(), 2);
    EXPECT_TRUE(pageShown(2));
    EXPECT_EQ(stepColour(1), KQFlatSettings::flowStepOther());
    EXPECT_EQ(stepColour(2), KQFlatSettings::flowStepCurrent());
    EXPECT_TRUE(arrowIs(1, StepIndicator::kShadowArrow));
    EXPECT_TRUE(arrowIs(2, StepIndicator::kOrangeArrow));

    EXPECT_TRUE(rightEnabled()) << "page 1's state, though every field is empty";
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("用户名不能为空"));
    // One filled field out of four is not enough for the button.
    Ui::typeInto(view->txfName(), QStringLiteral("李"));
    EXPECT_FALSE(rightEnabled()) << "a change of a field applies the rule";

    struct Case {
        const char* name;
        QString phone;
        const char* password;
        const char* repeat;
        const char* message;
    };
    // The button only asks that all four fields are filled; the contents are checked on the tap.
    // The third row has two problems, a name of one character and differing passwords, and expects
    // the name's message, which fixes the order of those two checks. The last row's password has 5
    // characters, one below the minimum.
    const QList<Case> cases = {
        {"李", kNewPhone, "abc123", "abc123", "用户名必须为2-10字符"},
        {"李雷", kNewPhone, "abc123", "abc124", "两次输入不一致"},
        {"李", kNewPhone, "abc123", "abc124", "用户名必须为2-10字符"},
        {"李雷", QStringLiteral("23900139000"), "abc123", "abc123", "手机号码错误"},
        {"李雷", kNewPhone, "abc12", "abc12", "密码长度为6-16位"},
    };
    for (const Case& c : cases) {
        fillDetails(QString::fromUtf8(c.name), c.phone, QString::fromUtf8(c.password),
                    QString::fromUtf8(c.repeat));
        EXPECT_TRUE(rightEnabled()) << c.message;
        tap(screen->rightButton());
        const ShownPrompt shown = takePrompt();
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message));
        EXPECT_EQ(shown.seconds, 3);
        EXPECT_EQ(screen->pageIndex(), 2);
    }
    EXPECT_TRUE(server.receivedRequests("VerifyRegisterStatus").isEmpty())
        << "a form problem never reaches the server";

    // These details pass every check of the form, so the refusal can only come from the server,
    // which already knows the demo phone.
    fillDetails(QStringLiteral("李雷"), FakeData::kDemoPhone, kNewPassword, kNewPassword);
    tap(screen->rightButton());
    EXPECT_EQ(takePrompt().text, QStringLiteral("该手机号已注册")) << "the server's refusal";
    EXPECT_EQ(screen->pageIndex(), 2);
    EXPECT_TRUE(waitingPromptGoes());

    Ui::clear(view->txfCheckPwd());
    EXPECT_FALSE(rightEnabled());
}

// Keys go straight to each editor, so the fields of later pages can be tested while page 1 is
// shown. Typing stops at 11 digits for the phone, 6 for the code and 16 characters for both
// passwords, and the surplus key is dropped. The name takes all 17 characters.
TEST_F(Registration, FieldsRefuseEditsPastTheirLimits) {
    struct Case {
        TextField* field;
        QString typed;
        QString kept;
    };
    const QList<Case> cases = {
        {view->txfPhoneNum(), QStringLiteral("139001390001"), QStringLiteral("13900139000")},
        {view->txfVerifyCode(), QStringLiteral("1234567"), QStringLiteral("123456")},
        {view->txfPWD(), QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnop")},
        {view->txfCheckPwd(), QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnop")},
        {view->txfName(), QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnopq")},
    };
    for (const Case& c : cases) {
        c.field->setText(QString());
        QTest::keyClicks(c.field->editor(), c.typed);
        EXPECT_EQ(c.field->text(), c.kept) << c.typed.toStdString();
        // The field is at its limit here; a limit that refused every edit of a full field would
        // leave the user unable to correct it.
        QTest::keyClick(c.field->editor(), Qt::Key_Backspace);
        EXPECT_EQ(c.field->text(), c.kept.chopped(1)) << "deleting is always possible";
    }
}

// A new password is one that typing can give again at sign-in, where typing stops at 16: a
// paste that would carry the password or its repeat past 16 characters does not land, so the
// form stays unfilled and nothing is sent; one of 16 lands, is registered and signs in typed.
TEST_F(Registration, ANewPasswordPastedPastSixteenIsRefusedWholeAndNothingIsSent) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    pickDealer();
    tap(screen->rightButton());
    ASSERT_EQ(screen->pageIndex(), 2);
    retype(view->txfName(), QStringLiteral("李雷"));
    retype(view->txfPhoneNum(), kNewPhone);
    // 17 is the first length over the limit. Typing the same letters would keep the first 16,
    // whereas a paste leaves the field empty, so both fields are still blank when the button is
    // checked.
    for (const int length : {17, 19}) {
        for (TextField* field : {view->txfPWD(), view->txfCheckPwd()}) {
            Ui::clear(field);
            FieldEdits::paste(field, letters.left(length));
            ASSERT_EQ(field->text(), QString()) << length << " characters: refused whole";
            EXPECT_EQ(takePrompt().text, QStringLiteral("密码最多16位")) << length;
        }
        EXPECT_FALSE(rightEnabled());
        tap(screen->rightButton());
        EXPECT_EQ(screen->pageIndex(), 2);
    }
    EXPECT_TRUE(server.receivedRequests("VerifyRegisterStatus").isEmpty());

    // The loop left both fields empty, so this paste brings each to exactly 16.
    const QString sixteen = letters.left(16);
    for (TextField* field : {view->txfPWD(), view->txfCheckPwd()}) {
        FieldEdits::paste(field, sixteen);
        EXPECT_EQ(field->text(), sixteen);
    }
    tap(screen->rightButton());
    ASSERT_TRUE(waitFor([this] { return screen->pageIndex() == 3; }));
    ASSERT_TRUE(waitingPromptGoes());
    // The code is requested and its notice awaited first, so that the server has a code on record
    // for this phone when one is submitted.
    Finger::tap(view->btnGetMessage());
    ASSERT_TRUE(waitFor([this] { return !view->lbCheckCodeNotification()->isHidden(); }));
    Ui::typeInto(view->txfVerifyCode(), FakeData::kVerificationCode);
    tap(screen->rightButton());
    ASSERT_TRUE(backOnSignIn());
    EXPECT_TRUE(waitingPromptGoes());
    const auto sent = server.lastRequest("Register");
    ASSERT_TRUE(sent);
    // The password travels as a digest. Comparing it with the digest of all 16 characters shows
    // that none was lost on the way.
    EXPECT_EQ(sent->param("password"), RKSHttpRequestBase::passwordDigest(sixteen));
    EXPECT_TRUE(signInOnScreen(kNewPhone, sixteen));
}

// The second page's fields and hints in the window, where the salesperson sees them.
QList<QRectF> Registration::shownDetails() const {
    // Takes each field and then everything in the container two levels above it, which covers rows
    // and hints. Fields that share a container add its parts more than once; this does no harm, as
    // results are only compared with results of the same walk.
    QList<QRectF> shown;
    for (TextField* field : {view->txfName(), view->txfPhoneNum(), view->txfPWD(), view->txfCheckPwd()}) {
        shown << QRectF(field->convertPoint(QPointF(0, 0), nullptr), field->frame().size());
        for (View* part : field->superview()->superview()->subviews()) {
            shown << QRectF(part->convertPoint(QPointF(0, 0), nullptr), part->frame().size());
        }
    }
    return shown;
}

// Leaving a field, the first or any later, moves no row and no hint: every one stays where it
// was drawn.
TEST_F(Registration, LeavingAFieldMovesNoRowOfTheSecondPage) {
    // Qt gives keyboard focus only within an active window, and the fields need it to become first
    // responder.
    window.activateWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    pickDealer();
    tap(screen->rightButton());
    ASSERT_EQ(screen->pageIndex(), 2);
    // Settles pending layout, so that the rectangles kept for comparison are the final ones and a
    // later difference is a real move.
    window.layoutIfNeeded();
    const QList<QRectF> drawn = shownDetails();
    // The name comes twice: once as the first field ever left, and once more after all the others
    // have been left.
    for (TextField* left :
         {view->txfName(), view->txfPhoneNum(), view->txfPWD(), view->txfCheckPwd(), view->txfName()}) {
        left->becomeFirstResponder();
        ASSERT_TRUE(left->isFirstResponder());
        left->resignFirstResponder();
        window.layoutIfNeeded();
        EXPECT_EQ(shownDetails(), drawn) << "after leaving " << left->placeholder().toStdString();
    }
}

// The salesperson goes down the second page tapping each field where it was drawn when the
// page came, and types at once: every text lands in the field tapped, and nothing has moved.
TEST_F(Registration, EachTapWhereAFieldWasDrawnTypesIntoThatField) {
    window.activateWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    pickDealer();
    tap(screen->rightButton());
    ASSERT_EQ(screen->pageIndex(), 2);
    window.layoutIfNeeded();
    struct Entry {
        TextField* field;
        QString typed;
    };
    // The order jumps up and down the page, and the name is visited twice: "lilei" and then "x"
    // must give "lileix", so coming back to a field keeps its text and types at the end.
    const QList<Entry> entries = {{view->txfName(), QStringLiteral("lilei")},
                                  {view->txfPWD(), kNewPassword},
                                  {view->txfPhoneNum(), kNewPhone},
                                  {view->txfCheckPwd(), QStringLiteral("again2024")},
                                  {view->txfName(), QStringLiteral("x")}};
    // The places are recorded before the first tap and used for all of them. Had a row moved
    // meanwhile, a tap would land on something else. The name's second entry just overwrites the
    // same point.
    QHash<TextField*, QPointF> drawnAt;
    for (const Entry& entry : entries) {
        drawnAt.insert(entry.field, entry.field->convertPoint(entry.field->bounds().center(), nullptr));
    }
    const QList<QRectF> drawn = shownDetails();
    for (const Entry& entry : entries) {
        Finger::tap(&window, drawnAt.value(entry.field));
        ASSERT_TRUE(entry.field->isFirstResponder()) << entry.field->placeholder().toStdString();
        // The keys go to whichever widget has the focus, not to the expected field, so a tap that
        // focused the wrong field would show in the texts.
        QTest::keyClicks(QApplication::focusWidget(), entry.typed);
        window.layoutIfNeeded();
        EXPECT_EQ(shownDetails(), drawn) << "after the tap on " << entry.field->placeholder().toStdString();
    }
    EXPECT_EQ(view->txfName()->text(), QStringLiteral("lileix"));
    EXPECT_EQ(view->txfPhoneNum()->text(), kNewPhone);
    EXPECT_EQ(view->txfPWD()->text(), kNewPassword);
    EXPECT_EQ(view->txfCheckPwd()->text(), QStringLiteral("again2024"));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("regist_details_typed")).isEmpty());
}

TEST_F(Registration, TheCodeButtonCountsDownASentCodeWhilePagesChange) {
    // From here the countdown moves only with Clock::advance, so the titles can be checked to the
    // second however long the waits for the server take.
    Clock::setTimersDriven(true);
    reachCodePage();
    EXPECT_EQ(rightTitle(), QStringLiteral("完成"));
    EXPECT_TRUE(pageShown(3));
    EXPECT_TRUE(arrowIs(1, StepIndicator::kShadowArrow));
    EXPECT_TRUE(arrowIs(2, StepIndicator::kShadowArrow));
    EXPECT_EQ(stepColour(3), KQFlatSettings::flowStepCurrent());
    EXPECT_TRUE(view->lbCheckCodeNotification()->isHidden());

    Button* code = view->btnGetMessage();
    ASSERT_EQ(code->currentTitle(), SmsCodeCountdown::kIdleTitle);
    Finger::tap(code);
    EXPECT_FALSE(code->isEnabled()) << "no second request while the first runs";
    ASSERT_TRUE(waitFor([this] { return !view->lbCheckCodeNotification()->isHidden(); }));
    EXPECT_EQ(view->lbCheckCodeNotification()->text(), QStringLiteral("验证码已发送至:(+86)13900139000"));
    EXPECT_FALSE(view->imgCheckCodeWarning()->isHidden());
    EXPECT_EQ(server.withData([](FakeData& data) { return data.sentCodes.value(kNewPhone); }),
              FakeData::kVerificationCode);

    // The countdown starts at 60. Advancing 1, 29 and 10 seconds leaves 59, 30 and 20, the last 19
    // leave 1, and one more ends it and brings the idle title back.
    Clock::advance(1);
    EXPECT_EQ(code->currentTitle(), QStringLiteral("重新获取(59)"));
    EXPECT_FALSE(code->isEnabled());

    Clock::advance(29);
    tap(screen->leftButton());
    EXPECT_EQ(screen->pageIndex(), 2);
    EXPECT_EQ(rightTitle(), QStringLiteral("下一步"));
    EXPECT_TRUE(pageShown(2));
    EXPECT_EQ(stepColour(3), KQFlatSettings::flowStepOther());
    EXPECT_EQ(stepColour(2), KQFlatSettings::flowStepCurrent());
    EXPECT_EQ(view->txfName()->text(), QStringLiteral("李雷")) << "going back keeps what was typed";
    Clock::advance(10);
    // Going forward again asks the server about the phone once more, so page 3 has to be waited
    // for.
    tap(screen->rightButton());
    ASSERT_TRUE(waitFor([this] { return screen->pageIndex() == 3; }));
    EXPECT_EQ(rightTitle(), QStringLiteral("完成"));
    EXPECT_EQ(code->currentTitle(), QStringLiteral("重新获取(20)")) << "the countdown went on meanwhile";

    Clock::advance(19);
    EXPECT_FALSE(code->isEnabled());
    Clock::advance(1);
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(code->currentTitle(), QStringLiteral("获取验证码"));
    EXPECT_FALSE(screen->countdown()->isCounting());
}

// No code was requested for this phone, so whatever is submitted counts as wrong. The prompt has
// its own duration, unlike the 3 seconds of the form's prompts.
TEST_F(Registration, AWrongCodeIsPromptedForTwoAndAHalfSecondsAndTheFlowStays) {
    reachCodePage();
    Ui::typeInto(view->txfVerifyCode(), QStringLiteral("000000"));
    tap(screen->rightButton());
    const ShownPrompt shown = takePrompt();
    EXPECT_EQ(shown.text, QStringLiteral("验证码错误"));
    EXPECT_EQ(shown.seconds, RegistViewController::kRegisterFailureSeconds);
    EXPECT_EQ(screen->pageIndex(), 3);
    EXPECT_NE(stack->topViewController(), login);
    EXPECT_TRUE(waitingPromptGoes());
}

TEST_F(Registration, ASuccessReturnsToSignInWhereTheNewAccountSignsIn) {
    reachCodePage();
    Finger::tap(view->btnGetMessage());
    ASSERT_TRUE(waitFor([this] { return !view->lbCheckCodeNotification()->isHidden(); }));
    Ui::typeInto(view->txfVerifyCode(), FakeData::kVerificationCode);
    // Taken while the flow is alive; it turns null when the flow is deleted, which the plain
    // pointer could not tell.
    QPointer<RegistViewController> flow = screen;
    // Holding the reply keeps the flow in its waiting state long enough to look at the prompt.
    server.setFault("Register", FakeFault::hold());
    tap(screen->rightButton());
    ASSERT_TRUE(waitFor([this] { return server.heldCount("Register") == 1; }));
    const auto current = ZRPrompt::shareInstance().currentPromptInfo();
    EXPECT_TRUE(current && current->type == ZRPromptTypes::WaitingViewFull)
        << "the window waits for the server";
    server.clearFaults();
    server.releaseHeld("Register");
    ASSERT_TRUE(backOnSignIn());
    EXPECT_TRUE(waitingPromptGoes());

    const auto sent = server.lastRequest("Register");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("phone"), kNewPhone);
    EXPECT_EQ(sent->param("name"), QStringLiteral("李雷"));
    EXPECT_EQ(sent->param("companyid"), QString::number(kNextDealerId));
    EXPECT_EQ(sent->param("password"), RKSHttpRequestBase::passwordDigest(kNewPassword));
    // Views dropped with deleteLater() go only when their DeferredDelete events are handled, which
    // plain event processing outside an event loop does not do. Each poll therefore sends them
    // explicitly.
    EXPECT_TRUE(waitFor([&flow] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return flow.isNull();
    })) << "the flow and its form are gone";

    // Signing in with the typed password shows that the account the server created matches what
    // was entered.
    EXPECT_TRUE(signInOnScreen(kNewPhone, kNewPassword));
    EXPECT_FALSE(everythingStoredAtHome().contains(kNewPassword)) << "the password is never stored or logged";
}

TEST_F(Registration, LeavingDuringACountdownTakesItsTimerAlong) {
    Clock::setTimersDriven(true);
    reachCodePage();
    Finger::tap(view->btnGetMessage());
    ASSERT_TRUE(waitFor([this] { return screen->countdown()->isCounting(); }));
    // Both are watched weakly, because leaving the flow is expected to delete them.
    QPointer<SmsCodeCountdown> countdown = screen->countdown();
    QPointer<Button> code = view->btnGetMessage();
    // The left button goes back one page at a time: from 3 to 2, from 2 to 1, and from page 1 out
    // to sign-in.
    for (int page = 3; page >= 1; --page) {
        tap(screen->leftButton());
    }
    ASSERT_TRUE(backOnSignIn());
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return countdown.isNull() && code.isNull();
    }));
    // Runs through the whole length of a countdown after the deletion. A timer that had outlived
    // the flow would fire here, with its button already gone.
    Clock::advance(SmsCodeCountdown::kSeconds);

    // A newly opened flow starts from nothing: no countdown, page 1 and an empty search field.
    auto* again = open<RegistViewController>(QStringLiteral("注册新账号"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->registView()->btnGetMessage()->isEnabled());
    EXPECT_EQ(again->pageIndex(), 1);
    EXPECT_TRUE(again->registView()->searchTextField()->text().isEmpty());
}

TEST_F(Registration, AFailedCodeRequestIsPromptedAndTheButtonCanBePressedAgain) {
    reachCodePage();
    // Only the first request is refused, so the second press meets a server that answers normally.
    server.setFault("GetVerificationCode", FakeFault::refusal(4, QStringLiteral("短信发送过于频繁")).only(1));
    Button* code = view->btnGetMessage();
    Finger::tap(code);
    EXPECT_EQ(takePrompt().text, QStringLiteral("短信发送过于频繁"));
    // The press disabled the button, so the failure has to enable it again; no countdown runs that
    // would do it later.
    EXPECT_TRUE(code->isEnabled());
    EXPECT_TRUE(view->lbCheckCodeNotification()->isHidden());
    EXPECT_FALSE(screen->countdown()->isCounting());

    Finger::tap(code);
    EXPECT_TRUE(waitFor([this] { return screen->countdown()->isCounting(); })) << "the second press sends it";
}
