/*
 * Walks the quick-record tab by finger taps and typed text, and checks each step by the words the
 * window shows. Both tests start with signIn(), which creates the app that every later step taps.
 * The first follows a purchase code to the server's request log and on to the deal history. The
 * second fills the deal form from its pickers and opens the attached photo. Screens are saved on
 * the way, and timed messages end only when a test advances the Clock.
 */
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "deals/BillTableViewCell.h"
#include "deals/ZoomImageViewController.h"
#include "fakeserver/FakeData.h"
#include "fakeserver/FakeSalesHistory.h"
#include "platform/foundation/Clock.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "app/AppDelegate.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"
#include "support/TestPictures.h"

#include <QFileInfo>

#include <memory>

namespace {

// The quick-record tab walked through the app's window from a fresh sign-in: the raised button,
// a purchase code checked at a store picked from the list, the deal segment, the deal history.
class QuickRecordWalk : public EndToEndFixture {
protected:
    // The app goes first, so that none of its screens is still alive when the two shared databases
    // close.
    void TearDown() override {
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    void signIn() {
        // The prompts' times pass only when the walk says.
        Clock::setTimersDriven(true);
        // Launched after the timers are switched over, so timers started during launch also wait
        // for Clock::advance.
        app = AppSteps::launch();
        ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
        ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    }

    // QFileInfo gives size 0 for a missing file too, so an unwritten picture fails like an empty
    // one. The walk still goes on.
    void saved(const QString& name) {
        EXPECT_GT(QFileInfo(saveScreen(name)).size(), 0) << name.toStdString();
    }

    // Null until signIn() has run.
    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(QuickRecordWalk, TheRaisedButtonOpensTheCheckItsHistoryButtonTheDeals) {
    signIn();
    Finger::tap(app->kuaisujiluBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("星河汽车销售服务有限公司"))) << "the first store is preset";
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("到店名称")));
    saved(QStringLiteral("e2e_quick_record_check"));

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("星河汽车销售服务有限公司")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("东岳汽车贸易有限公司")));
    saved(QStringLiteral("e2e_store_picker"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("东岳汽车贸易有限公司")));
    // The form's own label is awaited before typing, so the code goes into the form and not the
    // list.
    ASSERT_TRUE(waitUntilShows(QStringLiteral("到店名称")));

    ASSERT_TRUE(
        Ui::typeInto(window(), QStringLiteral("请输入10位客户识别码"), FakeSalesHistory::kDemoPurchaseCode));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("验证")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("验证成功")));
    // The success message does not tell which store was checked; the request does.
    EXPECT_EQ(server.lastRequest("verifyclientcodecps")->param("dealerid"), QStringLiteral("89"));
    saved(QStringLiteral("e2e_quick_record_verified"));
    Clock::advance(3);
    ASSERT_FALSE(Ui::shows(window(), QStringLiteral("验证成功"))) << "the message shows for 3 s";

    auto* segments = window()->findChild<SegmentedControl*>();
    ASSERT_NE(segments, nullptr);
    // Three quarters across lands in the right half: on a control 200 wide, x = 150.
    Finger::tap(segments, QPointF(segments->bounds().width() * 0.75, segments->bounds().height() / 2));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("提交")));
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("选择客户")));
    saved(QStringLiteral("e2e_quick_record_deal"));

    BarButtonItem* history = app->allTabBar()->navigationItem()->rightBarButtonItem();
    ASSERT_NE(history, nullptr);
    Finger::tap(history->customView());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("条成交记录")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("购买车型：")));
    Clock::advance(1); // the pull indicator ends 0.1 s after the first page
    saved(QStringLiteral("e2e_deal_history"));
}

TEST_F(QuickRecordWalk, TheDealFormOpensItsDatePickerCarDrawerAndPhotoViewer) {
    const QImage bill = TestPictures::bill(QSize(1200, 900));
    // Only the photo library is reported as available. The picker answers within the call, so the
    // test needs no wait between choosing the album and tapping the picture.
    ImagePicker::setSource({[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
                            [bill](ImagePicker::SourceType, ImagePicker::Picked picked) { picked(bill); }});
    signIn();
    Finger::tap(app->kuaisujiluBtn());
    auto* segments = window()->findChild<SegmentedControl*>();
    ASSERT_NE(segments, nullptr);
    Finger::tap(segments, QPointF(segments->bounds().width() * 0.75, segments->bounds().height() / 2));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("提交")));

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("输入成交日期")));
    // Read from Clock rather than the system, so the test follows the app's time if that is set.
    const QString today = Clock::now().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(waitUntilShows(today)) << "opening the picker presets today";
    saved(QStringLiteral("e2e_deal_date_picker"));
    Finger::tap(window(), QPointF(160, 120));

    ASSERT_TRUE(Ui::press(window(), QStringLiteral("选择车型")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("星驰岚途")));
    saved(QStringLiteral("e2e_deal_car_series"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("星驰岚途")));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("2015款 2.0T 自动豪华型")));
    saved(QStringLiteral("e2e_deal_car_specs"));
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("2015款 2.0T 自动豪华型")));
    // The list shows the same model name, so the next check proves something only once the list's
    // title is gone.
    ASSERT_TRUE(waitFor([this] { return !Ui::shows(window(), QStringLiteral("车型选择")); }));
    EXPECT_TRUE(Ui::shows(window(), QStringLiteral("2015款 2.0T 自动豪华型"))) << "the car row shows the chosen model";

    auto* billRow = window()->findChild<BillTableViewCell*>();
    ASSERT_NE(billRow, nullptr);
    Finger::tap(billRow);
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("从手机相册选择")));
    saved(QStringLiteral("e2e_deal_form_photo"));
    Finger::tap(billRow->btnBillImg());
    // The viewer is one shared object; its background view exists only while it is open, which
    // serves here as the sign of open and closed.
    ASSERT_TRUE(ZoomImageViewController::shareInstance().scrollViewBackground());
    saved(QStringLiteral("e2e_deal_zoom_viewer"));
    Finger::tap(window(), QPointF(160, 60));
    EXPECT_FALSE(ZoomImageViewController::shareInstance().scrollViewBackground());
    // The source is static and would otherwise carry this bill into later tests.
    ImagePicker::setSource({});
}
