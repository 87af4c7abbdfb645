/*
 * Checks the screens that host the code check and the deal form: the quick-record tab inside the
 * whole app, and the single-purpose screens pushed from a customer's page. Tests of the tab begin
 * with launch(), which starts the app and taps its way to the tab, and then switch between the two
 * forms by segment. Tests of the pushed screens prepare the controller, hand it the customer if it
 * needs one, push it, and watch whether it pops itself. Outcomes are read from the prompt, the
 * counted events, the top of the navigation stacks and the last request the fake server received.
 */
#include "app/AppDelegate.h"
#include "app/TitledScreen.h"
#include "customers/CustomerSearchController.h"
#include "data/net/NetNotifications.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "deals/BillTableViewCell.h"
#include "deals/CameStoreViewController.h"
#include "deals/DealHistoryViewController.h"
#include "deals/DianPuListController.h"
#include "deals/KuaiSuJiLuController.h"
#include "deals/KuaiSuJiLuNavigationController.h"
#include "deals/TDController.h"
#include "deals/TextTableViewCell.h"
#include "deals/UploadBillController.h"
#include "deals/verificationCodeCell.h"
#include "fakeserver/FakeSalesHistory.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include "DealScreensFixture.h"

#include <memory>

namespace {

// The quick-record tab inside the whole app, the demo salesperson signed in.
class QuickRecordTab : public DealScreensFixture {
protected:
    void TearDown() override {
        // The app goes first, while the databases its screens may use are still open. Both are
        // shared instances that outlive the app, so they are closed here rather than left open for
        // the next test.
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
        DealScreensFixture::TearDown();
    }

    void launch() {
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        // Views need their places before a tap can be aimed at one, hence a layout before the tap
        // and another for the tab it brings up.
        app->window()->layoutIfNeeded();
        Finger::tap(app->kuaisujiluBtn());
        app->window()->layoutIfNeeded();
    }

    // Looked up afresh on each call, because signing out replaces the controller. Null when
    // another kind of screen is on top of the tab's stack.
    KuaiSuJiLuController* screen() const {
        return qobject_cast<KuaiSuJiLuController*>(app->n4()->topViewController());
    }

    void tapSegment(int index) {
        SegmentedControl* segments = screen()->segmentControl();
        const QRectF bounds = segments->bounds();
        // Aims at the middle of one of two equal segments: index 0 is tapped at a quarter of the
        // width, index 1 at three quarters.
        Finger::tap(segments, QPointF(bounds.width() * (index + 0.5) / 2, bounds.height() / 2));
    }

    // Both forms exist at the same time and the segment only hides one of them, so the tests ask
    // this together with dealShows(); neither answer implies the other.
    bool checkShows() const { return !screen()->cameStoreController()->customTableView()->isHidden(); }
    bool dealShows() const { return !screen()->clinchDealController()->customTableView()->isHidden(); }

    // Null until launch().
    std::unique_ptr<AppDelegate> app;
};

// A stack whose root stands for the customer's page, with `screen` pushed on it as that page
// pushes it.
class CustomerPageScreens : public DealScreensFixture {
protected:
    void push(BaseController* screen) {
        // The page is the root, so a screen that pops itself leaves `page` on top, which is how
        // the tests recognise the pop.
        page = new TitledScreen(QStringLiteral("客户详情"));
        stack = new BaseNavigationController(page);
        show(stack);
        // Without animation the screen is in place at once, and the layout that follows gives its
        // rows their frames.
        stack->pushViewController(screen, false);
        window.layoutIfNeeded();
    }

    TitledScreen* page = nullptr;
    BaseNavigationController* stack = nullptr;
};

} // namespace

TEST_F(QuickRecordTab, OpensOnTheCheckWithSubmitHiddenAndItsTitleAndHistoryButtonInTheMainBar) {
    launch();
    ASSERT_NE(qobject_cast<KuaiSuJiLuNavigationController*>(app->n4()), nullptr);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(app->allTabBar()->selectedIndex(), 3);
    EXPECT_EQ(screen()->segmentControl()->selectedSegmentIndex(), KuaiSuJiLuController::kCheckSegment);
    EXPECT_EQ(screen()->segmentControl()->titleForSegment(0), QStringLiteral("验证购车码"));
    EXPECT_EQ(screen()->segmentControl()->titleForSegment(1), QStringLiteral("记录成交"));
    EXPECT_TRUE(checkShows());
    EXPECT_FALSE(dealShows());
    EXPECT_TRUE(screen()->uploadOrderBtn()->isHidden());
    EXPECT_EQ(screen()->cameStoreController()->source(), CameStoreSources::CameStoreSourceQuickRecord);
    EXPECT_EQ(screen()->cameStoreController()->customTableView()->frame(), QRectF(0, 50, 320, 350));
    // The tab's title and button belong to the item of the tab bar controller, which itself sits
    // on the main stack; the tab's own navigation stack is not where they are looked for.
    NavigationItem* mainItem = app->allTabBar()->navigationItem();
    ASSERT_NE(mainItem->titleView(), nullptr);
    EXPECT_EQ(mainItem->titleView()->findChild<Label*>()->text(), QStringLiteral("快速记录"));
    ASSERT_NE(mainItem->rightBarButtonItem(), nullptr);

    // The store arrives after the screen has opened; waiting for it keeps the picture from showing
    // a half-filled form.
    ASSERT_TRUE(waitFor([this] { return screen()->cameStoreController()->dianpuID() != 0; }));
    app->window()->layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("deals_quick_record_check")).isEmpty());
}

TEST_F(QuickRecordTab, TheDealSegmentShowsTheDealTableWithSubmitInsideIt) {
    launch();
    TextField* code = screen()->cameStoreController()->vcell()->txfCode();
    // Typed before leaving the check, so that the end of the test can show that switching there
    // and back loses nothing.
    Ui::typeInto(code, QStringLiteral("ZX3K"));
    tapSegment(KuaiSuJiLuController::kDealSegment);
    EXPECT_FALSE(checkShows());
    EXPECT_TRUE(dealShows());
    Button* submit = screen()->uploadOrderBtn();
    EXPECT_FALSE(submit->isHidden());
    // The button lives inside the deal table, so the frame below is in the table's coordinates and
    // not the screen's.
    EXPECT_EQ(submit->superview(), screen()->clinchDealController()->customTableView());
    EXPECT_EQ(submit->frame(), QRectF(15, 270, 290, 40));
    EXPECT_TRUE(sentEvents().contains(QStringLiteral("Click_Add_RecordDeal")));
    app->window()->layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("deals_quick_record_deal")).isEmpty());

    tapSegment(KuaiSuJiLuController::kCheckSegment);
    EXPECT_TRUE(checkShows());
    EXPECT_FALSE(dealShows());
    EXPECT_TRUE(submit->isHidden());
    EXPECT_EQ(code->text(), QStringLiteral("ZX3K")) << "the check keeps what was typed";
}

TEST_F(QuickRecordTab, TheStorePickerOpensOnTheMainStackAndItsChoiceComesBack) {
    launch();
    CameStoreViewController* form = screen()->cameStoreController();
    // The store the form starts with must be in before the picker opens; otherwise its late
    // arrival could be confused with the choice.
    ASSERT_TRUE(waitFor([form] { return form->dianpuID() != 0; }));
    Finger::tap(form->dealerChooseCell());
    auto* picker = qobject_cast<DianPuListController*>(app->allNav()->topViewController());
    ASSERT_NE(picker, nullptr) << "above the tabs";
    ASSERT_TRUE(waitFor([picker] { return picker->datalist().size() == 2; }));
    ASSERT_TRUE(Ui::press(app->window(), QStringLiteral("东岳汽车贸易有限公司")));
    // The picker has to leave by itself, which puts the tab bar controller back on top of the main
    // stack.
    ASSERT_TRUE(waitFor([this] { return app->allNav()->topViewController() == app->allTabBar(); }));
    EXPECT_EQ(form->dianpuID(), 89);
    EXPECT_EQ(sentEvents().count(QStringLiteral("Click_Add_Reach_ChoiceDealer")), 1);
}

TEST_F(QuickRecordTab, SubmitWithAnEmptyFormAsksForACustomerAndIsCountedEachTime) {
    launch();
    tapSegment(KuaiSuJiLuController::kDealSegment);
    Finger::tap(screen()->uploadOrderBtn());
    // Read straight after the tap with no wait: the form is refused on the device, before any
    // server answer could matter. With everything empty, the customer is the first thing asked
    // for.
    EXPECT_EQ(promptText(), QStringLiteral("请选择客户"));
    EXPECT_EQ(sentEvents().count(QStringLiteral("Click_Add_RecordDeal_Done")), 1);
    EXPECT_EQ(screen()->segmentControl()->selectedSegmentIndex(), KuaiSuJiLuController::kDealSegment);
}

TEST_F(QuickRecordTab, TheCustomerRowOpensThePickerAboveTheTabs) {
    launch();
    tapSegment(KuaiSuJiLuController::kDealSegment);
    Finger::tap(screen()->clinchDealController()->customerChooseCell());
    auto* picker = qobject_cast<CustomerSearchController*>(app->allNav()->topViewController());
    ASSERT_NE(picker, nullptr);
    // The form is converted to its delegate base before comparing, because a base pointer may hold
    // a different address from the object it belongs to.
    EXPECT_EQ(picker->delegate(), static_cast<CustomerSearchDelegate*>(screen()->clinchDealController()));
}

// A photo goes with the first deal; the form is empty afterwards, and the second deal, typed
// in lower case and submitted while the VIN is still being edited, carries neither the photo
// nor anything of the first.
TEST_F(QuickRecordTab, ADealIsSentInCapitalsMidEditAndTheFormIsEmptyForTheNext) {
    const QImage photo = TestPictures::bill(QSize(1600, 1200));
    // Stands in for the device's picker: only the photo library is available, and it hands the
    // photo over as soon as it is asked. The source is shared by the whole process, so the end of
    // the test resets it.
    ImagePicker::setSource(
        {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
         [photo](ImagePicker::SourceType, ImagePicker::Picked picked) { picked(photo); }});
    launch();
    // A field can take the keyboard focus only in an active window, and fill() insists that the
    // VIN field has it.
    app->window()->activateWindow();
    ASSERT_TRUE(waitFor([this] { return app->window()->isActiveWindow(); }));
    tapSegment(KuaiSuJiLuController::kDealSegment);
    ClinchDealForm* form = screen()->clinchDealController();
    const auto fill = [&](const QString& vin) {
        // Id 0 leaves the name and phone as all that identifies the buyer.
        form->selectedCustomer(QStringLiteral("李娜"), QStringLiteral("13912345678"), 0);
        form->setDealDate(QStringLiteral("2026-12-01"));
        form->selectedBrandID(5, QStringLiteral("华岳汽车"), 501, QStringLiteral("华岳青峰"), 5011,
                              QStringLiteral("2015款 1.6L 手动舒适型"));
        // The rows are reloaded before the VIN is typed, so that the reload cannot disturb the
        // edit that has to be still open at the submit.
        form->customTableView()->reloadData();
        Ui::typeInto(form->carNumberCell()->txfContent(), vin);
        ASSERT_TRUE(form->carNumberCell()->txfContent()->isFirstResponder());
    };
    const auto submit = [&] {
        // Earlier requests are dropped here and the prompt is cleared below, so neither the
        // request returned nor the 上传成功 waited for can be left over from the first deal.
        server.clearReceivedRequests();
        Finger::tap(screen()->uploadOrderBtn());
        EXPECT_TRUE(waitFor([&] { return promptText() == QStringLiteral("上传成功"); }));
        clearPrompts();
        return server.lastRequest("updateorinserttracerecord");
    };

    fill(QStringLiteral("lsvab12c3d4e56789"));
    Finger::tap(form->billCell());
    ASSERT_TRUE(Ui::press(app->window(), QStringLiteral("从手机相册选择")));
    app->window()->layoutIfNeeded();
    EXPECT_FALSE(
        ScreenShots::save(app->window(), QStringLiteral("deals_quick_record_deal_filled")).isEmpty());
    const std::optional<FakeRequest> first = submit();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->param("vin"), QStringLiteral("LSVAB12C3D4E56789"));
    EXPECT_TRUE(first->hasParam("filestream"));

    // The stored values and the visible fields are checked separately, since emptying one does not
    // empty the other.
    EXPECT_TRUE(form->customerName().isEmpty());
    EXPECT_TRUE(form->customerPhoneNum().isEmpty());
    for (TextTableViewCell* row :
         {form->customerChooseCell(), form->carNumberCell(), form->dateCell(), form->carCell()}) {
        EXPECT_TRUE(row->txfContent()->text().isEmpty()) << row->lbText()->text().toStdString();
    }
    EXPECT_TRUE(form->billImage().isNull());
    // The row is back to its placeholder picture. The pixels are compared, not the image objects,
    // which may differ for the same picture.
    EXPECT_EQ(form->billCell()->imgBill()->image().pixmap().toImage(),
              Image::named(QStringLiteral("invoice")).pixmap().toImage());
    // Rebuilding fills the rows from what the form has stored, so a VIN cleared only in the
    // visible field would come back here.
    form->customTableView()->reloadData();
    EXPECT_TRUE(form->carNumberCell()->txfContent()->text().isEmpty())
        << "a row built again shows no old VIN";

    fill(QStringLiteral("lfv2a21k0f3123456"));
    const std::optional<FakeRequest> second = submit();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->param("vin"), QStringLiteral("LFV2A21K0F3123456"));
    // Nothing was picked for this deal, so a photo here could only be the first one's.
    EXPECT_FALSE(second->hasParam("filestream"));
    ImagePicker::setSource({});
}

TEST_F(QuickRecordTab, TheHistoryButtonOpensTheDealHistoryOnTheMainStack) {
    launch();
    BarButtonItem* history = app->allTabBar()->navigationItem()->rightBarButtonItem();
    ASSERT_NE(history, nullptr);
    Finger::tap(history->customView());
    auto* list = qobject_cast<DealHistoryViewController*>(app->allNav()->topViewController());
    ASSERT_NE(list, nullptr);
    const QStringList events = sentEvents();
    // Launching may count events of its own, so only the last two are compared, in order; this
    // guards the subtraction below from going negative.
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.mid(events.size() - 2),
              (QStringList{"Click_Morepage_UploadInvoices", "Click_Add_History"}));

    ASSERT_TRUE(waitFor([list] { return !list->datalist().isEmpty(); })) << "the demo salesperson has deals";
    // Lets short timers run out before the picture is taken, such as the one that stops the pull
    // indicator 0.1 s after an answer.
    Clock::advance(0.5);
    app->window()->layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(app->window(), QStringLiteral("deals_history")).isEmpty());
}

TEST_F(QuickRecordTab, AfterSignOutTheTabHasAFreshScreenOnTheCheck) {
    launch();
    // Kept to compare addresses only; it is not used once the sign-out has been posted.
    KuaiSuJiLuController* old = screen();
    // The old screen is left on the other segment with text typed in, so a screen merely reused
    // would show.
    tapSegment(KuaiSuJiLuController::kDealSegment);
    Ui::typeInto(old->cameStoreController()->vcell()->txfCode(), QStringLiteral("ABC"));
    // No wait follows, so the tab has to be rebuilt before post() returns.
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ASSERT_NE(screen(), nullptr);
    EXPECT_NE(screen(), old);
    EXPECT_EQ(app->n4()->viewControllers().size(), 1);
    EXPECT_EQ(screen()->segmentControl()->selectedSegmentIndex(), KuaiSuJiLuController::kCheckSegment);
    EXPECT_TRUE(checkShows());
    EXPECT_NE(screen()->cameStoreController(), nullptr);
}

TEST_F(CustomerPageScreens, TheVerifyScreenPopsItselfOnceACodeIsAccepted) {
    auto* verify = new TDController;
    // The screen is set up before it is pushed, in the order used by each test here:
    // initViewController(), then refreshUI_All().
    verify->initViewController();
    verify->refreshUI_All();
    push(verify);
    CameStoreViewController* form = verify->cameStoreController();
    EXPECT_EQ(form->source(), CameStoreSources::CameStoreSourceCustomerDetail);
    EXPECT_EQ(form->customTableView()->frame(), QRectF(0, 5, 320, 350));

    Ui::typeInto(form->vcell()->txfCode(), QStringLiteral("AAAAAAAAAA"));
    Finger::tap(form->vcell()->btnVerification());
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("客户识别码错误"); }));
    EXPECT_EQ(stack->topViewController(), verify) << "a refused code leaves the screen for another try";

    clearPrompts();
    Clock::advance(3);
    // The refused code is taken out so that the second request carries the demo code alone.
    Ui::clear(form->vcell()->txfCode());
    Ui::typeInto(form->vcell()->txfCode(), FakeSalesHistory::kDemoPurchaseCode);
    Finger::tap(form->vcell()->btnVerification());
    // This one wait covers both the server's acceptance and the pop that follows it.
    ASSERT_TRUE(waitFor([this] { return stack->topViewController() == page; }));
}

TEST_F(CustomerPageScreens, TheUploadVinScreenPopsItselfOnceTheDealIsRecorded) {
    auto* upload = new UploadBillController;
    upload->initViewController();
    upload->refreshUI_All();
    // The customer is given after refreshUI_All() and before the push; this screen has no row in
    // which to choose one.
    upload->refreshCustomerName(QStringLiteral("李娜"), QStringLiteral("13912345678"), 0);
    push(upload);
    ClinchDealForm* form = upload->clinchDealController();
    Ui::typeInto(form->carNumberCell()->txfContent(), QStringLiteral("LSVAB12C3D4E56789"));
    form->setDealDate(QStringLiteral("2026-12-01"));
    form->selectedBrandID(1, QStringLiteral("星驰汽车"), 101, QStringLiteral("星驰岚途"), 1011,
                          QStringLiteral("2015款 1.6L 手动舒适型"));
    form->customTableView()->reloadData();
    Finger::tap(upload->uploadOrderBtn());
    // The pop comes after the server's answer, so the request can be read below without another
    // wait.
    ASSERT_TRUE(waitFor([this] { return stack->topViewController() == page; }));
    const std::optional<FakeRequest> sent = server.lastRequest("updateorinserttracerecord");
    ASSERT_TRUE(sent);
    // The phone was never typed on the form, so it can only have come from refreshCustomerName().
    EXPECT_EQ(sent->param("customerphone"), QStringLiteral("13912345678"));
}

TEST_F(CustomerPageScreens, TheUploadVinScreenHasNoCustomerRowAndKeepsTheCustomerItWasGiven) {
    auto* upload = new UploadBillController;
    upload->initViewController();
    upload->refreshUI_All();
    upload->refreshCustomerName(QStringLiteral("李娜"), QStringLiteral("13912345678"), 0);
    push(upload);
    ClinchDealForm* form = upload->clinchDealController();
    TableView* table = form->customTableView();
    EXPECT_EQ(form->clinchDealTableViewType(), ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    // With the VIN in the first row, the customer row is absent and not just left blank; the
    // search of the whole window below confirms it.
    auto* first = qobject_cast<TextTableViewCell*>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lbText()->text(), QStringLiteral("车架号"));
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("选择客户")));
    EXPECT_EQ(form->customerName(), QStringLiteral("李娜"));
    EXPECT_EQ(form->customerPhoneNum(), QStringLiteral("13912345678"));
    EXPECT_FALSE(upload->uploadOrderBtn()->isHidden());
    EXPECT_EQ(upload->uploadOrderBtn()->frame(), QRectF(15, 250, 290, 40));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_upload_vin")).isEmpty());
}
