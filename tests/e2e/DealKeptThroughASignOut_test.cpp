/*
 * Fills in the deal form through its controls, ends the session under it, and follows the entered
 * deal through a colleague's sign-in and back to its salesperson. The two tests differ in what
 * meets the end of the session: the deal's own send, or an unrelated request while the form is
 * still unsent. Both then use the same helpers in the same order: filledForm,
 * colleagueSeesNothing, formBackAfterSignIn, and a last submit whose result is counted in the
 * server's data. The fixture's bill and buyer are the values typed at first and compared at the
 * end.
 */
#include "data/net/UserInfo.h"
#include "data/sync/DealUpload.h"
#include "data/sync/SessionDraft.h"
#include "deals/BillTableViewCell.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "deals/KeptDealNotice.h"
#include "deals/KuaiSuJiLuController.h"
#include "deals/TextTableViewCell.h"
#include "fakeserver/FakeFault.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"
#include "support/TestPictures.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

// A deal whose send meets the end of its salesperson's session (-200) is kept for them with all
// they entered, the bill photo too: the app says it was not recorded, a colleague signing in on
// the device never sees it, and the salesperson's next sign-in shows the form as they left it.

namespace {

// Typed into the form and later used to count deals on the server, so it has to be a number that
// no deal in the demo data carries.
const QString kVin = QStringLiteral("LSVKE9T2M5N638271");
const QString kCar = QStringLiteral("2015款 2.0T 自动豪华型");

class DealKeptThroughASignOut : public RoadFixture {
protected:
    DealKeptThroughASignOut() : RoadFixture(FakeData::demo()) {}

    void SetUp() override {
        RoadFixture::SetUp();
        // The picture must exist before a test picks one, because the source below hands out this
        // member when it is asked, not a copy taken now.
        bill = TestPictures::bill(QSize(1600, 1200));
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [this](ImagePicker::SourceType, ImagePicker::Picked picked) { picked(bill); }});
        // The first customer that belongs to the demo salesperson, copied out so that nothing
        // refers to the server's data afterwards. Without a match the buyer is a default
        // FakeCustomer.
        buyer = server.withData([](FakeData& data) {
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == data.userByPhone(FakeData::kDemoPhone)->id)
                    return customer;
            }
            return FakeCustomer();
        });
    }

    void TearDown() override {
        // The source holds a pointer to this fixture, so it is replaced before the fixture is
        // gone.
        ImagePicker::setSource({});
        RoadFixture::TearDown();
    }

    // The quick-record tab on its "记录成交" segment; answers its screen.
    KuaiSuJiLuController* openDealForm() {
        Finger::tap(app->kuaisujiluBtn());
        auto* quick = qobject_cast<KuaiSuJiLuController*>(app->n4()->viewControllers().value(0));
        if (!quick)
            return nullptr;
        SegmentedControl* segments = quick->segmentControl();
        // Three quarters of the width falls in the middle of the right half: on a control 200 wide
        // the tap is at x 150.
        Finger::tap(segments, QPointF(segments->bounds().width() * 0.75, segments->bounds().height() / 2));
        if (!waitUntilShows(QStringLiteral("提交")))
            return nullptr;
        return quick;
    }

    // Every row of the form filled through its own controls; the customer as the picker answers.
    void fillIn(ClinchDealForm* form) {
        // The customer is the one value handed straight to the form; the rows after it go through
        // taps and typing.
        form->selectedCustomer(buyer.name, buyer.phone, buyer.id);
        ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("输入车架号"), kVin));
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("输入成交日期")));
        // No day is chosen by hand. Pressing the row is enough for the form to get a date, and the
        // tests read that date back from the form instead of assuming one.
        ASSERT_TRUE(waitFor([form] { return !form->dealDate().isEmpty(); }));
        Finger::tap(window(), QPointF(160, 120));
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("选择车型")));
        ASSERT_TRUE(waitUntilShows(QStringLiteral("星驰岚途")));
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("星驰岚途")));
        ASSERT_TRUE(waitUntilShows(kCar));
        ASSERT_TRUE(Ui::press(window(), kCar));
        // Both conditions matter: the form has the car's name, and the selection page's title is
        // gone, so the next tap reaches the bill row and not a page that is still leaving.
        ASSERT_TRUE(waitFor([form] { return form->specname() == kCar && !Ui::shows(Window::keyWindow(), QStringLiteral("车型选择")); }));
        Finger::tap(form->billCell());
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("从手机相册选择")));
        // No wait is needed, because the test's picture source answers within the call that asks
        // it.
        ASSERT_FALSE(form->billImage().isNull());
    }

    static bool promptSays(const QString& text) {
        // Looks at the prompt now showing and at those queued behind it, so a false answer means
        // the text is neither on screen nor about to come.
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        if (prompt.currentPromptInfo() && prompt.currentPromptInfo()->subInfo.toString() == text)
            return true;
        for (const ZRPromptEntity& waiting : prompt.promptWaitingList()) {
            if (waiting.subInfo.toString() == text)
                return true;
        }
        return false;
    }

    FakeUser colleague() {
        // Takes the first colleague in the list, so the demo data must hold at least one other
        // salesperson for the same dealer list.
        return server.withData(
            [](FakeData& data) { return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id).first(); });
    }

    // Signed in for the first time, timers driven by the test, the deal form filled in.
    ClinchDealForm* filledForm() {
        // Set before the sign-in so that prompts raised from then on also wait for Clock::advance.
        Clock::setTimersDriven(true);
        signInFirstTime();
        // A method that returns a value cannot use ASSERT macros, so failures in the helpers are
        // read through HasFatalFailure and turned into null. Callers must check for null before
        // they use the form.
        KuaiSuJiLuController* quick = HasFatalFailure() ? nullptr : openDealForm();
        if (!quick)
            return nullptr;
        ClinchDealForm* form = quick->clinchDealController();
        fillIn(form);
        return HasFatalFailure() ? nullptr : form;
    }

    // `next` signs in and finds no kept deal and an empty form, then signs out; `screen`, when
    // given, is saved of that form.
    void colleagueSeesNothing(const FakeUser& next, const QString& screen = QString()) {
        ASSERT_NO_FATAL_FAILURE(signIn(next.phone));
        KuaiSuJiLuController* quick = openDealForm();
        ASSERT_NE(quick, nullptr);
        ClinchDealForm* form = quick->clinchDealController();
        // The form asked the colleague's file first: once this answer is back, so is the form's.
        QObject asker;
        // The outer optional tells whether the answer has come, the inner one whether it holds a
        // deal. With a single optional, "not answered yet" and "nothing kept" would look the same.
        std::optional<std::optional<KeptDeal>> colleaguesKept;
        DealUpload::lastKept(&asker, [&](const std::optional<KeptDeal>& kept) { colleaguesKept = kept; });
        ASSERT_TRUE(waitFor([&] { return colleaguesKept.has_value(); }));
        EXPECT_FALSE(*colleaguesKept) << "the colleague's file keeps no deal";
        EXPECT_TRUE(form->customerName().isEmpty()) << "a colleague sees none of it";
        EXPECT_TRUE(form->carNumberCell()->txfContent()->text().isEmpty());
        EXPECT_TRUE(form->billImage().isNull());
        // Besides the form's own fields, the whole window is searched, so the number would also be
        // found if another view showed it.
        EXPECT_FALSE(Ui::shows(window(), kVin));
        EXPECT_FALSE(Ui::shows(window(), kCar));
        if (!screen.isEmpty()) {
            EXPECT_GT(QFileInfo(saveScreen(screen)).size(), 0);
        }
        // Leaves the app signed out, which the next helper needs in order to sign the demo
        // salesperson in.
        ASSERT_NO_FATAL_FAILURE(signOut());
    }

    // The demo salesperson signs in again and finds the deal form as they left it; answers it.
    ClinchDealForm* formBackAfterSignIn(const QString& date) {
        signIn(FakeData::kDemoPhone);
        KuaiSuJiLuController* quick = HasFatalFailure() ? nullptr : openDealForm();
        if (!quick)
            return nullptr;
        ClinchDealForm* form = quick->clinchDealController();
        // The photo is the sign that the kept deal has been put back. The fields below are read
        // once, without waiting, so this wait has to come first.
        EXPECT_TRUE(waitFor([form] { return !form->billImage().isNull(); })) << "the kept deal is shown";
        EXPECT_EQ(form->customerName(), buyer.name);
        EXPECT_EQ(form->carNumberCell()->txfContent()->text(), kVin);
        EXPECT_EQ(form->dateCell()->txfContent()->text(), date);
        EXPECT_EQ(form->carCell()->txfContent()->text(), kCar);
        EXPECT_TRUE(waitUntilShows(QStringLiteral("此成交尚未记录"))) << "the form says it is not recorded";
        return form;
    }

    int storedWithVin() {
        // Counts the deals instead of asking whether one exists, so a deal recorded twice gives 2
        // and fails the comparison with 1.
        return server.withData([](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(),
                                     [](const FakeDeal& deal) { return deal.vin == kVin; }));
        });
    }

    QImage bill;
    // Chosen in SetUp, entered by fillIn, and compared again after the second sign-in.
    FakeCustomer buyer;
};

} // namespace

TEST_F(DealKeptThroughASignOut, ARefusedSessionKeepsTheDealForItsSalespersonsNextSignInAndNoColleagueSeesIt) {
    const FakeUser next = colleague();
    // The prompts' times pass only when the test says.
    ClinchDealForm* form = nullptr;
    // The assignment sits inside the macro so that a fatal failure in the helper ends the test,
    // while the null check after it covers the other ways of getting no form.
    ASSERT_NO_FATAL_FAILURE(form = filledForm());
    ASSERT_NE(form, nullptr);
    // Photo and date are noted now, because the form shown after the second sign-in has to be
    // compared with what was entered before the first session ended.
    const QImage picked = form->billImage();
    const QString date = form->dealDate();

    // The fault holds for one request, so the same submit goes through when it is pressed again at
    // the end of the test.
    server.setFault(QStringLiteral("updateorinserttracerecord"), FakeFault::sessionExpired().only(1));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("提交")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
    // The deal must have its kept id before the alert is answered, since the answer signs the
    // salesperson out.
    ASSERT_TRUE(waitFor([form] { return form->keptDealId() != 0; }));
    EXPECT_FALSE(promptSays(DealUpload::kSessionEndedMessage)) << "nothing covers the alert";
    EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("e2e_deal_kept_session_ended"))).size(), 0);
    EXPECT_EQ(storedWithVin(), 0);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    EXPECT_TRUE(waitFor([] { return promptSays(DealUpload::kSessionEndedMessage); }))
        << "once the alert is answered, the salesperson is told it was not recorded";
    EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("e2e_deal_kept_told_after_the_alert"))).size(), 0);
    // Lets the prompt's time pass, so it is not still up while the colleague's screens are checked
    // and saved.
    Clock::advance(3);

    ASSERT_NO_FATAL_FAILURE(colleagueSeesNothing(next, QStringLiteral("e2e_deal_kept_colleague_form")));

    // The form is fetched again after the sign-in; the pointer from the first session is not used
    // any further.
    ASSERT_NO_FATAL_FAILURE(form = formBackAfterSignIn(date));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->customerChooseCell()->txfContent()->text(), buyer.name);
    EXPECT_EQ(form->billImage().size(), picked.size());
    EXPECT_EQ(form->billCell()->imgBill()->image().size(), QSizeF(picked.size()));
    EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("e2e_deal_kept_after_sign_in"))).size(), 0);

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("提交")));
    // The form empties itself once the deal is accepted, so an empty customer name marks the end
    // of the send.
    ASSERT_TRUE(waitFor([form] { return form->customerName().isEmpty(); }));
    EXPECT_TRUE(promptSays(QStringLiteral("上传成功")));
    EXPECT_EQ(storedWithVin(), 1) << "sent then, the server holds it once";
    const QList<FakeRequest> sent = server.receivedRequests(QStringLiteral("updateorinserttracerecord"));
    ASSERT_FALSE(sent.isEmpty());
    // The list holds the refused request as well as the accepted one, and last() picks the one
    // sent after the second sign-in.
    EXPECT_EQ(sent.last().param("customerphone"), buyer.phone);
    EXPECT_EQ(sent.last().param("dealtime"), date);
    EXPECT_TRUE(sent.last().hasParam("filestream")) << "the photo goes with it";
}

TEST_F(DealKeptThroughASignOut, AFilledFormWhileAnotherRequestMeetsTheSessionsEndIsBackAfterSigningInAndNoColleagueSeesIt) {
    const FakeUser next = colleague();
    ClinchDealForm* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(form = filledForm());
    ASSERT_NE(form, nullptr);
    const QString date = form->dealDate();

    // Not submitted: another request of the app meets the end of the session.
    server.setFault(QStringLiteral("gettransactionhistory"), FakeFault::sessionExpired().only(1));
    // Both callbacks do nothing, yet the expiry alert comes up: it does not depend on the caller
    // handling the error.
    RKSHttpRequestDeal::getDealHistoryWithSid(
        UserInfo::signedInUserId(), 15, 1, [](const QList<DealHistoryEntity>&, qint64, qint64, qint64) {},
        [](const QString&) {});
    ASSERT_TRUE(waitUntilShows(QStringLiteral("登录已过期，请重新登录")));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    // The message differs from the first test's, because here no send was refused and only unsent
    // input was kept.
    EXPECT_TRUE(waitFor([] { return promptSays(SessionDraft::kKeptMessage); })) << "told once the alert is answered";
    Clock::advance(3);

    ASSERT_NO_FATAL_FAILURE(colleagueSeesNothing(next));

    ASSERT_NO_FATAL_FAILURE(form = formBackAfterSignIn(date));
    ASSERT_NE(form, nullptr);
    EXPECT_GT(QFileInfo(saveScreen(QStringLiteral("e2e_deal_typed_kept_after_sign_in"))).size(), 0);

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("提交")));
    ASSERT_TRUE(waitFor([form] { return form->customerName().isEmpty(); }));
    // The submit above is the first this deal has had, so a count of 1 also shows that putting the
    // form back sent nothing by itself.
    EXPECT_EQ(storedWithVin(), 1);
}
