/*
 * Signs in, opens a customer's page from the book's search, and checks that each screen, sheet or
 * overlay brought up from there lies over the search overlay and receives the touch. The
 * parameterised test drives one path: bringUp makes the presses and returns a view, pressPoint
 * picks a spot on it, a hit test says what a finger would meet there, and pressTookEffect looks
 * for the result after a real tap. The camera, the album and the code reader are replaced through
 * static hooks, which the fixtures set after the base SetUp and clear before the base TearDown. A
 * last test covers the VIN camera on a machine that has no camera device.
 */
#include "customers/CustomerBook.h"
#include "customers/CustomerSearchResults.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/sync/SyncNotifications.h"
#include "deals/AVCameraViewController.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/ClinchDealForm.h"
#include "deals/TDViewController.h"
#include "deals/TwoDimensionalCodeControllerNew.h"
#include "deals/UploadBillController.h"
#include "deals/VinReader.h"
#include "deals/ZBarReaderViewControllerEx.h"
#include "deals/ZoomImageViewController.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "detail/CustomerDetail.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeData.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/FileFrameSource.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/RoadFixture.h"
#include "support/TestPictures.h"

#include <QSignalSpy>

#include <functional>

namespace {

// A customer's page opened from the search runs in the search overlay, a window of its own.
// Whatever it, or a screen it pushes there, presents over the whole screen shows over that
// overlay at once and takes the touches, whichever way it is laid (a presented screen, an
// overlay of the window, a cover over the overlay's stack).
class SearchRoadPresentations : public RoadFixture {
protected:
    SearchRoadPresentations() : RoadFixture(FakeData::generated(40)) {}

    // The hooks set here are static and so outlive a single test, which is why TearDown has to
    // undo each of them.
    void SetUp() override {
        RoadFixture::SetUp();
        // Counts the answers to contact records; TearDown compares this count with the number of
        // presses on "短信".
        NotificationCenter::defaultCenter().addObserver(&contactsOwner_, kUploadRightNowSuccessNotification,
                                                        [this](const auto&) { ++contactsAnswered_; });
        // The album holds one bill; the camera screen plays a blank frame and reads nothing.
        ImagePicker::setSource(
            {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::PhotoLibrary; },
             [](ImagePicker::SourceType, ImagePicker::Picked picked) {
                 // The callback runs before the source returns, so the picture is handed over
                 // within the press on the album entry itself.
                 picked(TestPictures::bill(QSize(1200, 800)));
             }});
        // The maker keeps a guarded pointer to the screen it builds. That is how the tests learn
        // that the camera was opened (non-null) and later destroyed (null again) without owning
        // it.
        AVCameraViewController::setMaker([this] {
            QImage blank(1280, 720, QImage::Format_RGB32);
            blank.fill(Qt::white);
            camera = new AVCameraViewController(
                std::make_unique<FileFrameSource>(QList<QImage>{blank}),
                std::make_unique<VinReader>([](const QImage&, const std::atomic<bool>&) { return QString(); },
                                            1));
            return camera.data();
        });
    }

    void TearDown() override {
        // The contact record a press on "短信" sends is answered before the server goes.
        EXPECT_TRUE(waitFor([this] { return contactsAnswered_ >= contactsSent_; }));
        // The maker captures this fixture, so it must be cleared before the fixture is destroyed.
        AVCameraViewController::setMaker({});
        ImagePicker::setSource({});
        ZoomImageViewController::shareInstance().hide();
        RoadFixture::TearDown();
    }

    // A null target view makes the conversion end in window coordinates, the ones Finger::targetAt
    // and Finger::tap take along with the window.
    static QPointF onWindow(View* view, const QPointF& point) { return view->convertPoint(point, nullptr); }

    // Signs in, types a customer's name into the book's search, picks "我的客户" and opens the
    // first result: their page, loaded, in the search overlay.
    void openFromSearch() {
        // A fatal assertion inside a helper returns from that helper alone. The wrapper makes this
        // method stop too, so that later steps don't run on a screen that was never reached.
        ASSERT_NO_FATAL_FAILURE(signInFirstTime());
        ASSERT_NO_FATAL_FAILURE(openBook());
        // Taking the name from the book's own list means the search looks for a customer the book
        // holds.
        customer = *book()->uidata()->recentDatas.first();
        ASSERT_NO_FATAL_FAILURE(searchTheBook(customer.name));
        ASSERT_NO_FATAL_FAILURE(openFirstSearchResult());
    }

    // The page's "更多" and its "上传车架号": the deal form in the search stack.
    ClinchDealForm* openUploadVin() {
        // Returns null when the menu entry doesn't show, can't be pressed, or leads to no upload
        // screen; callers check for that before touching the form.
        Finger::tap(page->moreBtn());
        if (!waitUntilShows(QStringLiteral("上传车架号")) ||
            !Ui::press(window(), QStringLiteral("上传车架号"))) {
            return nullptr;
        }
        UploadBillController* upload = nullptr;
        // Waiting for the transition to end as well as for the screen matters, because a tap
        // during the push could land on a view that is still moving.
        EXPECT_TRUE(waitFor([&] {
            upload = qobject_cast<UploadBillController*>(searchStack()->topViewController());
            return upload && !searchStack()->isTransitioning();
        }));
        // Lays the new screen out now, so that the taps that follow use final positions.
        window()->layoutIfNeeded();
        return upload ? upload->clinchDealController() : nullptr;
    }

    // The page's "短信": the template picker over the search stack.
    TemplateForSendingMessageView* openTemplates() {
        Finger::tap(page->toolbar()->smsBtn());
        // Each press on the button sends one contact record, so the count goes up with the tap,
        // and TearDown then waits for just as many answers.
        ++contactsSent_;
        TemplateForSendingMessageView* picker = nullptr;
        EXPECT_TRUE(waitFor([&] {
            picker = window()->findChild<TemplateForSendingMessageView*>();
            return picker && picker->isVisible();
        }));
        window()->layoutIfNeeded();
        return picker;
    }

    // Clears itself when the screen is destroyed; the tests read a null here as "the camera has
    // closed".
    QPointer<AVCameraViewController> camera;

private:
    // Stands as the observer in the notification registration made in SetUp.
    QObject contactsOwner_;
    int contactsSent_ = 0;
    int contactsAnswered_ = 0;
};

// What the page, or a screen it pushes, brings up over the whole screen.
enum class Shown {
    VinCamera,
    PhotoSheet,
    BillViewer,
    DatePicker,
    CarModelDrawer,
    TemplatePicker,
    SmsComposer,
    QrReader
};

// One test case. The name becomes part of the test's name and of the screenshot's file name, so it
// has to be unique and made of letters, digits or underscores.
struct Presentation {
    const char* name;
    Shown shown;
};

// Each row yields one test. A new kind needs a row here and a case in bringUp and pressTookEffect;
// pressPoint falls back to the centre of the view.
const Presentation kPresentations[] = {
    {"VinCamera", Shown::VinCamera},           {"PhotoSheet", Shown::PhotoSheet},
    {"BillViewer", Shown::BillViewer},         {"DatePicker", Shown::DatePicker},
    {"CarModelDrawer", Shown::CarModelDrawer}, {"TemplatePicker", Shown::TemplatePicker},
    {"SmsComposer", Shown::SmsComposer},       {"QrReader", Shown::QrReader},
};

class EachPresentation : public SearchRoadPresentations, public testing::WithParamInterface<Presentation> {
protected:
    void SetUp() override {
        SearchRoadPresentations::SetUp();
        // Gives the code reader one blank frame to play, a new source for each reader, so no
        // camera device is needed.
        ZBarReaderViewControllerEx::setFrameSourceMaker([] {
            QImage blank(640, 480, QImage::Format_RGB32);
            blank.fill(Qt::white);
            return std::make_unique<FileFrameSource>(QList<QImage>{blank});
        });
    }

    // The TemplatePicker case ends with a composer open, since opening it is the effect its press
    // is checked for. It is closed first, while the window and the rest of the fixture are still
    // up.
    void TearDown() override {
        // A composer left open is cancelled, as the salesperson would before leaving.
        if (SmsComposer* composer = shownComposer()) {
            Finger::tap(composer->cancelButton());
        }
        ZBarReaderViewControllerEx::setFrameSourceMaker({});
        SearchRoadPresentations::TearDown();
    }

    // Looks the composer up anew among the window's overlays on each call, so it can be polled
    // both for its arrival and for its departure; null means none is shown.
    SmsComposer* shownComposer() const {
        for (View* overlay : Ui::shownOverlays(window())) {
            if (auto* composer = qobject_cast<SmsComposer*>(overlay)) {
                return composer;
            }
        }
        return nullptr;
    }

    // Reads the top of the search stack on each call and is null whenever another screen is on
    // top, so no stale form pointer is kept between steps.
    ClinchDealForm* form() const {
        auto* upload = qobject_cast<UploadBillController*>(searchStack()->topViewController());
        return upload ? upload->clinchDealController() : nullptr;
    }

    // Brings `shown` up by the presses a salesperson makes, and answers the part of it a press
    // goes to.
    View* bringUp(Shown shown) {
        // A null result from any case makes the test fail with "nothing was presented" instead of
        // going on to a press.
        switch (shown) {
        case Shown::VinCamera:
            if (!openUploadVin()) {
                return nullptr;
            }
            Finger::tap(form()->carNumberCell()->btnWithImage());
            // The camera must have finished appearing, not just been created, before its close
            // button is a fair target.
            EXPECT_TRUE(waitFor([this] { return camera && camera->hasAppeared(); }));
            return camera ? camera->closeButtonView() : nullptr;
        case Shown::PhotoSheet:
            if (!openUploadVin()) {
                return nullptr;
            }
            Finger::tap(form()->billCell());
            // The lookup gives a plain widget; the cast turns it into the view type, or into null
            // when the text isn't on screen.
            return qobject_cast<View*>(Ui::findByText(window(), QStringLiteral("从手机相册选择")));
        case Shown::BillViewer:
            if (!openUploadVin()) {
                return nullptr;
            }
            // The same cell serves twice: a tap with no bill offers the album, and once a picture
            // is in place its image button opens the viewer.
            Finger::tap(form()->billCell());
            if (!Ui::press(window(), QStringLiteral("从手机相册选择"))) {
                return nullptr;
            }
            window()->layoutIfNeeded();
            Finger::tap(form()->billCell()->btnBillImg());
            return ZoomImageViewController::shareInstance().scrollViewBackground();
        case Shown::DatePicker:
            if (!openUploadVin()) {
                return nullptr;
            }
            Finger::tap(form()->dateCell());
            if (form()->datePicker()) {
                // Remembers the date before the press, as pressTookEffect has to tell a changed
                // day from the one the picker opened on.
                openedOn_ = form()->datePicker()->date();
            }
            return form()->datePicker();
        case Shown::CarModelDrawer:
            if (!openUploadVin()) {
                return nullptr;
            }
            Finger::tap(form()->carCell());
            // Waits for a series name and not merely for the drawer, because pressPoint later aims
            // at that very row.
            if (!waitUntilShows(QStringLiteral("星驰岚途")) || !form()->BSScontroller()) {
                return nullptr;
            }
            return form()->BSScontroller()->view();
        case Shown::TemplatePicker:
            openTemplates();
            return qobject_cast<View*>(Ui::findByText(window(), QStringLiteral("自写短信")));
        case Shown::SmsComposer:
            openTemplates();
            if (!Ui::press(window(), QStringLiteral("自写短信"))) {
                return nullptr;
            }
            EXPECT_TRUE(waitFor([this] { return shownComposer() != nullptr; }));
            window()->layoutIfNeeded();
            // Looked up again after the wait, which may have run out without a composer.
            return shownComposer() ? shownComposer()->cancelButton() : nullptr;
        case Shown::QrReader: {
            // The purchase-code screen, pushed on the page's stack as a host would.
            searchStack()->pushViewController(new TDViewController, false);
            window()->layoutIfNeeded();
            if (!Ui::press(window(), QStringLiteral("扫一扫验证码"))) {
                return nullptr;
            }
            // The reader goes onto the search stack itself, so it is recognised as that stack's
            // top screen once the push has ended.
            EXPECT_TRUE(waitFor([this] {
                return qobject_cast<ZBarReaderViewControllerEx*>(searchStack()->topViewController()) &&
                       !searchStack()->isTransitioning();
            }));
            window()->layoutIfNeeded();
            return qobject_cast<View*>(Ui::findByObjectName(window(), QStringLiteral("torchButton")));
        }
        }
        return nullptr;
    }

    // Where on `part` the press goes, in its own points.
    static QPointF pressPoint(Shown shown, View* part) {
        switch (shown) {
        case Shown::BillViewer:
            // Off the photo, on the dark around it.
            return QPointF(160, 40);
        case Shown::DatePicker:
            // Row 1 is the day just below the selected one: with June 1 selected, a tap there
            // picks June 2.
            return qobject_cast<DatePicker*>(part)->rowRect(DatePicker::Column::Day, 1).center();
        case Shown::CarModelDrawer: {
            // On the first series' row.
            QWidget* row = Ui::findByText(part, QStringLiteral("星驰岚途"));
            // The row's centre is in the row's own coordinates and is mapped to those of the
            // drawer. If the row is missing the point falls back to (0, 0), the drawer's corner.
            return row ? QPointF(row->mapTo(part, row->rect().center())) : QPointF();
        }
        default:
            return part->bounds().center();
        }
    }

    // Whether the press did what it does there.
    bool pressTookEffect(Shown shown) {
        // Effects that end in an animation, a deletion or a push are waited for; the others are
        // read straight after the tap and must already hold.
        switch (shown) {
        case Shown::VinCamera:
            // The close button has worked once the camera screen is destroyed, not merely hidden.
            return waitFor([this] { return camera.isNull(); });
        case Shown::PhotoSheet:
            return form() && !form()->billImage().isNull();
        case Shown::BillViewer:
            // The viewer has no background view while it is hidden, so null means the press
            // dismissed it.
            return !ZoomImageViewController::shareInstance().scrollViewBackground();
        case Shown::DatePicker:
            // Another day than the one it opened on is now the deal's.
            return form() && form()->datePicker() && form()->datePicker()->date() != openedOn_ &&
                   form()->dealDate() == form()->datePicker()->date().toString(ClinchDealForm::kDateFormat);
        case Shown::CarModelDrawer:
            // The drawer's stack starts with the series list alone; choosing a series pushes a
            // second screen, hence 2.
            return form() && form()->BSScontroller() &&
                   waitFor([this] { return form()->BSScontroller()->viewControllers().size() == 2; });
        case Shown::TemplatePicker:
            return waitFor([this] { return shownComposer() != nullptr; });
        case Shown::SmsComposer:
            return waitFor([this] { return shownComposer() == nullptr; });
        case Shown::QrReader: {
            auto* reader = qobject_cast<ZBarReaderViewControllerEx*>(searchStack()->topViewController());
            return reader && reader->torchMode();
        }
        }
        return false;
    }

    // Set by the DatePicker case of bringUp and read by the same case of pressTookEffect; the
    // other cases leave it untouched.
    QDateTime openedOn_;
};

} // namespace

TEST_P(EachPresentation, ShowsOverTheSearchOverlayAtOnceAndTakesTheTouches) {
    const Presentation& presentation = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFromSearch());
    // Kept so that the check after the presentation can tell the same overlay from one that was
    // closed and opened again.
    SearchDetailWindow* search = SearchDetailWindow::current();
    ASSERT_NE(search, nullptr);

    View* shown = bringUp(presentation.shown);
    ASSERT_NE(shown, nullptr) << "nothing was presented";
    window()->layoutIfNeeded();
    EXPECT_EQ(SearchDetailWindow::current(), search) << "the search overlay stays open under it";
    ASSERT_TRUE(shown->isVisible());
    const QPointF point = onWindow(shown, pressPoint(presentation.shown, shown));
    // Asks what lies under the finger before tapping, so a view hidden beneath the search overlay
    // fails here with the name of whatever covers it. The target may be the view itself or a child
    // of it.
    QWidget* touched = Finger::targetAt(window(), point);
    EXPECT_TRUE(touched == shown || shown->isAncestorOf(touched))
        << "a finger there touches " << (touched ? touched->metaObject()->className() : "nothing");
    saveScreen(QStringLiteral("road_search_presents_") + presentation.name);

    // The tap goes to the window at that point, not straight to the view, so it reaches whatever
    // is really on top.
    Finger::tap(window(), point);
    EXPECT_TRUE(pressTookEffect(presentation.shown)) << "the press did what it does";
}

INSTANTIATE_TEST_SUITE_P(FromTheSearch, EachPresentation, testing::ValuesIn(kPresentations),
                         [](const testing::TestParamInfo<Presentation>& info) {
                             return std::string(info.param.name);
                         });

// On a machine without a camera, the VIN camera opened from a page in the search overlay says so
// over itself at once: its alert is what a finger touches, and its button closes the camera.
TEST_F(SearchRoadPresentations, WithoutACameraTheVinCamerasAlertShowsOverItAndClosesIt) {
    // Replaces the maker from SetUp. A default-constructed QCameraDevice is a null device, which
    // stands for a machine with no camera.
    AVCameraViewController::setMaker([this] {
        camera = new AVCameraViewController(
            std::make_unique<CameraFrameSource>(QCameraDevice()),
            std::make_unique<VinReader>([](const QImage&, const std::atomic<bool>&) { return QString(); }, 1));
        return camera.data();
    });
    ASSERT_NO_FATAL_FAILURE(openFromSearch());
    ClinchDealForm* form = openUploadVin();
    ASSERT_NE(form, nullptr);
    Finger::tap(form->carNumberCell()->btnWithImage());
    ASSERT_TRUE(waitFor([this] { return camera && camera->hasAppeared(); }));
    window()->layoutIfNeeded();

    // Looked up once, without waiting: the alert has to be there as soon as the camera has
    // appeared.
    auto* alert = window()->findChild<AlertView*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("未检测到摄像头"));
    Button* ok = alert->buttonAtIndex(0);
    ASSERT_NE(ok, nullptr);
    const QPointF point = onWindow(ok, ok->bounds().center());
    QWidget* touched = Finger::targetAt(window(), point);
    EXPECT_TRUE(touched == ok || ok->isAncestorOf(touched))
        << "a finger on the alert's button touches " << (touched ? touched->metaObject()->className() : "nothing");
    saveScreen(QStringLiteral("road_search_vin_camera_missing"));

    Finger::tap(window(), point);
    EXPECT_TRUE(waitFor([this] { return camera.isNull(); })) << "the camera closed";
    // Compares the form with the one opened earlier, so a newly built deal form would not pass.
    EXPECT_TRUE(waitFor([this, form] {
        auto* upload = qobject_cast<UploadBillController*>(searchStack()->topViewController());
        return upload && upload->clinchDealController() == form && upload->view()->isVisible();
    })) << "the deal form shows again";
}
