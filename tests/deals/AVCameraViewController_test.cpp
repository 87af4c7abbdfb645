/*
 * Drives the VIN camera screen over a small form page and checks what reaches the form, with
 * pictures played as the camera and reads that finish when a test allows it. The usual path is
 * open, deliver a frame, let the held read finish, wait for the alert, then press one of its
 * buttons. Frames are handed over on the test's thread while reads run on pool threads, so tests
 * wait on conditions before they look at results. The fixture watches the screen and its frame
 * source through QPointers, because closing the screen destroys both.
 */
#include "deals/AVCamPreviewView.h"
#include "deals/AVCameraViewController.h"
#include "deals/VinReader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/CameraAccess.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/FileFrameSource.h"
#include "platform/services/MemoryWarning.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/Finger.h"
#include "support/InvoiceCorpus.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPage.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QMediaDevices>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A and B differ in text and also in the frame that yields them: HeldReads returns the first for a
// light frame and the second for a dark one. Both have 17 characters.
const QString kVinA = QStringLiteral("LXA3B45C7D1234567");
const QString kVinB = QStringLiteral("LYB4C56D8E7654321");

// A stand-in for the deal form: a page with the VIN field that the camera's VIN goes into.
class VinFormPage : public TestPage, public AVCamViewControllerDelegate {
public:
    VinFormPage() : TestPage(QStringLiteral("记录成交")) {}

    // Keeps the VINs in order as well as setting the field, so a test can tell one callback from
    // two that carry the same text.
    void getCarNumberCallBack(const QString& vin) override {
        received.append(vin);
        field->setText(vin);
    }

    TextField* field = nullptr;
    QStringList received;

protected:
    void viewDidLoad() override {
        TestPage::viewDidLoad();
        field = new TextField(QRectF(20, 200, 280, 44));
        // A text that none of the reads return, so a test can show that closing without a VIN left
        // the field as it was.
        field->setText(QStringLiteral("LOLD0000000000001"));
        view()->addSubview(field);
    }
};

// A frame source that plays pictures and has a torch, and keeps the points of interest it was
// given.
class TorchFrameSource : public FileFrameSource {
public:
    using FileFrameSource::FileFrameSource;
    bool hasTorch() const override { return true; }
    bool isTorchOn() const override { return torch; }
    void setTorchOn(bool on) override { torch = on; }
    // The points come as fractions of the frame, from 0 to 1 on both axes, which is how the tap
    // tests compare them.
    void focusAndExposeAt(const QPointF& point) override { points.append(point); }

    bool torch = false;
    QList<QPointF> points;
};

// Reads that return the text their frame stands for (a light frame kVinA, a dark one kVinB),
// each held until the test lets reads of that text finish.
class HeldReads {
public:
    // The returned function holds a pointer to this object and runs on pool threads. The object
    // must therefore outlive the reads, which CameraScreen::TearDown sees to.
    VinReader::Recognize recognize() {
        return [this](const QImage& strip, const std::atomic<bool>& cancelled) {
            // One pixel is enough because the test frames are a single colour, so whichever strip
            // is cut out has it too. White has red 255, above 128, and gives kVinA; black has red
            // 0 and gives kVinB.
            const QString text = qRed(strip.pixel(0, 0)) > 128 ? kVinA : kVinB;
            // Counted before the gate, so a test can wait until a read is under way although it
            // cannot finish yet.
            ++started;
            gate(text).acquire();
            // The flag is looked at after the gate opens. A read that was cancelled while it was
            // held therefore counts, and one released before the cancellation does not.
            sawCancel += cancelled.load() ? 1 : 0;
            // The VIN comes on a second line below other text, so the reader has to find it within
            // what was recognized.
            return QStringLiteral("发票\n") + text;
        };
    }
    // Permits add up in the semaphore, so a test may call this before the read has reached its
    // gate and the read then passes at once.
    void finish(const QString& text, int count = 1) { gate(text).release(count); }

    std::atomic<int> started = 0;
    std::atomic<int> sawCancel = 0;

private:
    // Creates the semaphore for a text on first use, from whichever side asks first, the test or a
    // read. The reference stays good after the lock is released because entries are not removed
    // while this object lives.
    QSemaphore& gate(const QString& text) {
        QMutexLocker locker(&lock_);
        auto& semaphore = gates_[text];
        if (!semaphore)
            semaphore = std::make_unique<QSemaphore>();
        return *semaphore;
    }

    // Guards the map alone. Waiting happens on the semaphore outside the lock; otherwise one held
    // read would keep finish() from reaching its gate.
    QMutex lock_;
    std::map<QString, std::unique_ptr<QSemaphore>> gates_;
};

// The frame has the shape of a 1280 by 720 camera picture and its colour decides which VIN
// HeldReads returns.
QImage plainFrame(const QColor& color) {
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(color);
    return frame;
}

// Members are destroyed in reverse order, so `held` goes before the window and the page. No read
// may still be using it by then, which is why TearDown ends the reads first.
class CameraScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The light status bar the app sets at start-up.
        window.statusBar()->setStyle(StatusBar::Style::LightContent);
        window.setRootViewController(page);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    void TearDown() override {
        // Reads still held go free, so no pool thread outlives the test.
        held.finish(kVinA, 100);
        // A hundred permits for each text is far more than the reads a test can have waiting, so
        // none stays blocked and the wait below can end.
        held.finish(kVinB, 100);
        Dispatch::waitForBackground();
        // Access is a process-wide setting. The test that refuses it would otherwise pass the
        // refusal on to later tests.
        CameraAccess::setGranted(true);
    }

    // Opens the camera screen over the form with `pictures` as its camera.
    template <typename Source = FileFrameSource>
    void open(QList<QImage> pictures, std::unique_ptr<VinReader> reader = {},
              FrameSource::Orientation orientation = FrameSource::Orientation::Portrait) {
        auto frames = std::make_unique<Source>(std::move(pictures), orientation);
        // The pointer is taken before ownership moves into the screen. From then on it becomes
        // null by itself when the screen destroys its source.
        source = frames.get();
        // Without a reader of its own a test gets held reads with a bound of two at a time.
        if (!reader)
            reader = std::make_unique<VinReader>(held.recognize(), 2);
        camera = new AVCameraViewController(std::move(frames), std::move(reader));
        camera->setDelegate(page);
        page->presentViewController(camera, false);
        window.layoutIfNeeded();
        // Lets the work queued by the presentation run, so a test starts with the screen set up.
        QCoreApplication::processEvents();
    }

    // Hands the next picture to the screen and lets it through.
    void deliver() {
        // Delivery puts the frame on its way and the event loop brings it to the screen. Calling
        // deliverNext twice without events between them makes the source drop the second frame.
        source->deliverNext();
        QCoreApplication::processEvents();
    }

    // Returns the first alert among the overlays, or null when there is none, so tests can poll it
    // with waitFor.
    AlertView* shownAlert() const {
        for (View* overlay : Ui::shownOverlays(&window)) {
            if (auto* alert = qobject_cast<AlertView*>(overlay))
                return alert;
        }
        return nullptr;
    }
    // Holds up when the screen is already gone: a null camera ends the test of the conditions
    // before its view is touched.
    bool cameraShows() const {
        return camera && camera->isViewLoaded() && window.isAncestorOf(camera->view()) &&
               camera->view()->isVisible();
    }

    Window window;
    VinFormPage* page = new VinFormPage();
    HeldReads held;
    // Becomes null when the closed screen is destroyed; several tests wait for that as the end of
    // closing.
    QPointer<AVCameraViewController> camera;
    QPointer<FileFrameSource> source;
};

// A phone's camera, whose frames come turned a quarter from the screen, and a desktop's, whose
// frames come upright with the invoice held upright before it.
struct HeldInvoice {
    const char* name;
    FrameSource::Orientation orientation;
    // The corpus function must match the orientation beside it: one draws the frame turned, the
    // other upright.
    QImage (*frame)(const InvoiceCorpus::Invoice&, int);
};

// CameraScreen already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class CameraOrientations : public CameraScreen, public ::testing::WithParamInterface<HeldInvoice> {};

TEST_P(CameraOrientations, TheFirstVinReadFromAnInvoiceStopsTheCameraAndIsOffered) {
    // This local hides the fixture's `held`. The reads here are real ones, through the reader
    // passed to open below.
    const HeldInvoice held = GetParam();
    const InvoiceCorpus::Invoice invoice =
        InvoiceCorpus::invoice(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 101);
    // Tesseract without the deadline, so what is read does not depend on the machine's speed.
    open({held.frame(invoice, 0), held.frame(invoice, 1)},
         std::make_unique<VinReader>(
             [](const QImage& strip, const std::atomic<bool>& cancelled) {
                 return VinReader::readWithTesseract(strip, 0, cancelled);
             },
             1),
         held.orientation);
    // Landscape frames are shown as they come and portrait ones are turned, so this value decides
    // how taps and the scan window map to the frame.
    EXPECT_EQ(camera->previewView()->framesUpright(),
              held.orientation == FrameSource::Orientation::Landscape);
    EXPECT_EQ(camera->state(), AVCameraViewController::State::Scanning);
    EXPECT_TRUE(source->isRunning());
    // One frame has to be enough. The second picture stays in the source for the delivery after
    // the camera has stopped.
    deliver();
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_FALSE(source->isRunning());
    EXPECT_EQ(camera->state(), AVCameraViewController::State::ShowingResult);
    EXPECT_EQ(shownAlert()->title(), "车架号识别结果");
    EXPECT_EQ(shownAlert()->message(), invoice.vin);
    EXPECT_EQ(camera->resultString(), invoice.vin);
    ScreenShots::save(&window, QStringLiteral("vin_camera_result_") + held.name);

    // Frames the stopped camera would deliver are not read.
    deliver();
    EXPECT_EQ(camera->reader()->inFlight(), 0);
    ASSERT_TRUE(Ui::press(&window, "完成"));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->received, QStringList({invoice.vin}));
    EXPECT_EQ(page->field->text(), invoice.vin);
    EXPECT_FALSE(cameraShows());
}

// The name becomes part of the test's name, where letters, digits and underscores are allowed, and
// also the ending of the screenshot's name.
INSTANTIATE_TEST_SUITE_P(
    PhoneAndDesktop, CameraOrientations,
    ::testing::Values(HeldInvoice{"portrait", FrameSource::Orientation::Portrait, &InvoiceCorpus::frame},
                      HeldInvoice{"landscape", FrameSource::Orientation::Landscape,
                                  &InvoiceCorpus::uprightFrame}),
    [](const ::testing::TestParamInfo<HeldInvoice>& info) { return std::string(info.param.name); });

TEST_F(CameraScreen, ALandscapeCameraShowsItsWholePictureUprightWithTheWindowAcrossIt) {
    const InvoiceCorpus::Invoice invoice =
        InvoiceCorpus::invoice(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 102);
    open<TorchFrameSource>({InvoiceCorpus::uprightFrame(invoice, 0)}, {},
                           FrameSource::Orientation::Landscape);
    deliver();
    AVCamPreviewView* preview = camera->previewView();
    // As wide as the screen, 180 points high, centred: the window's band runs across the
    // frame's middle.
    EXPECT_EQ(preview->scanWindowInUprightFrame(QSize(1280, 720)), QRect(80, 248, 1120, 224));
    // Here the scale is 2, so the same window is 560 by 112 pixels, starting at 40 across and (480
    // - 112) / 2 = 184 down.
    EXPECT_EQ(preview->scanWindowInUprightFrame(QSize(640, 480)), QRect(40, 184, 560, 112));
    ScreenShots::save(&window, "vin_camera_scanning_landscape");
    // The picture's top left and bottom right are the frame's, untouched by a turn.
    auto* torch = static_cast<TorchFrameSource*>(source.data());
    // The picture is 180 points high around y 284, so it runs from 194 to 374. This tap lies one
    // point inside the corner: 1 / 320 is about 0.003 and 1 / 180 about 0.006, both below 0.01.
    Finger::tap(preview, QPointF(1, 195));
    // One point inside the opposite corner: 319 / 320 is about 0.997 and (373 - 194) / 180 about
    // 0.994.
    Finger::tap(preview, QPointF(319, 373));
    Finger::tap(preview, QPointF(160, 284));
    ASSERT_EQ(torch->points.size(), 3);
    EXPECT_LT(torch->points[0].x(), 0.01);
    EXPECT_LT(torch->points[0].y(), 0.01);
    EXPECT_GT(torch->points[1].x(), 0.99);
    EXPECT_GT(torch->points[1].y(), 0.99);
    EXPECT_NEAR(torch->points[2].x(), 0.5, 0.01);
    EXPECT_NEAR(torch->points[2].y(), 0.5, 0.01);
}

TEST_F(CameraScreen, ScanningShowsTheFrameUprightUnderTheScanWindowWithItsHints) {
    const InvoiceCorpus::Invoice invoice =
        InvoiceCorpus::invoice(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 102);
    open({InvoiceCorpus::frame(invoice, 0)});
    deliver();
    ASSERT_FALSE(camera->previewView()->shownFrame().isNull());
    EXPECT_TRUE(Ui::shows(&window, "请将购车发票上的车架号置于此区域"));
    EXPECT_TRUE(Ui::shows(&window, "尝试对齐边缘"));
    // The window's centre is (160, 284), the point that the tap tests use for the middle of the
    // frame.
    EXPECT_EQ(camera->previewView()->scanWindowRect(), QRectF(20, 256, 280, 56));
    // The read of this frame is still held, so no result can have arrived and the picture shows
    // plain scanning.
    EXPECT_EQ(shownAlert(), nullptr);
    ScreenShots::save(&window, "vin_camera_scanning");
}

TEST_F(CameraScreen, ResultsThatCompleteLaterChangeNeitherTheAlertNorTheVin) {
    open({plainFrame(Qt::white), plainFrame(Qt::black)});
    deliver();
    deliver();
    // Both reads must be under way before the first may finish. Otherwise the second might not
    // have started when the result stops the scan, and nothing late would remain to arrive.
    ASSERT_TRUE(waitFor([&] { return held.started == 2; }));
    held.finish(kVinA);
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->message(), kVinA);
    held.finish(kVinB);
    ASSERT_TRUE(waitFor([&] { return camera->reader()->inFlight() == 0; }));
    // Runs whatever the late read left in the event queue, so the checks below would see a second
    // alert or a changed VIN.
    QCoreApplication::processEvents();
    // The white read passed its gate before anything was cancelled; the black one was still held
    // when the first result came, so it alone counts.
    EXPECT_EQ(held.sawCancel, 1);
    EXPECT_EQ(Ui::shownOverlays(&window).size(), 1);
    EXPECT_EQ(shownAlert()->message(), kVinA);
    EXPECT_EQ(camera->resultString(), kVinA);
    ASSERT_TRUE(Ui::press(&window, "完成"));
    EXPECT_EQ(page->received, QStringList({kVinA}));
}

TEST_F(CameraScreen, RetakeScansAgainAndANewVinShowsANewAlert) {
    open({plainFrame(Qt::white), plainFrame(Qt::black)});
    // Authorization may arrive after the screen has opened, so this is waited for.
    EXPECT_TRUE(waitFor([&] { return camera->sessionRunningAndDeviceAuthorized(); }));
    deliver();
    held.finish(kVinA);
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_FALSE(camera->sessionRunningAndDeviceAuthorized()) << "the camera stops for the result";
    ASSERT_TRUE(Ui::press(&window, "重拍"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(camera->state(), AVCameraViewController::State::Scanning);
    EXPECT_TRUE(source->isRunning());
    EXPECT_TRUE(camera->sessionRunningAndDeviceAuthorized());
    deliver();
    held.finish(kVinB);
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->message(), kVinB);
    ASSERT_TRUE(Ui::press(&window, "完成"));
    QCoreApplication::processEvents();
    // The first VIN was offered but not accepted, so the form hears of the second alone.
    EXPECT_EQ(page->received, QStringList({kVinB}));
    EXPECT_EQ(page->field->text(), kVinB);
}

// Both ways of closing go through the same steps with a read still held, since a result that
// arrives after closing is the case at risk.
TEST_F(CameraScreen, CloseAndTheMemoryWarningCancelEverything) {
    struct Case {
        const char* name;
        std::function<void(AVCameraViewController*)> act;
    };
    for (const Case& c :
         {Case{"close button",
               [](AVCameraViewController* screen) { Finger::tap(screen->closeButtonView()); }},
          Case{"memory warning", [](AVCameraViewController*) { MemoryWarning::post(); }}}) {
        SCOPED_TRACE(c.name);
        // Both rounds share the fixture's counters, and the waits below compare them with exact
        // numbers.
        held.started = 0;
        held.sawCancel = 0;
        open({plainFrame(Qt::white)});
        deliver();
        ASSERT_TRUE(waitFor([&] { return held.started == 1; }));
        c.act(camera);
        QCoreApplication::processEvents();
        // Closing may already have destroyed the source, in which case the pointer is null, or may
        // just have stopped it.
        EXPECT_TRUE(!source || !source->isRunning());
        // The read is let go after the screen has closed. The background wait and the event loop
        // then give its result every chance to show up before the test looks for an alert or a
        // VIN.
        held.finish(kVinA);
        Dispatch::waitForBackground();
        QCoreApplication::processEvents();
        EXPECT_EQ(held.sawCancel, 1);
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_FALSE(cameraShows());
        EXPECT_TRUE(page->received.isEmpty());
        // The old screen has to be gone before the next round's open puts a new one in the same
        // pointer.
        ASSERT_TRUE(waitFor([&] { return camera.isNull(); }));
    }
}

TEST_F(CameraScreen, WithAccessRefusedOkClosesAndTheVinFieldKeepsItsText) {
    CameraAccess::setGranted(false);
    open({plainFrame(Qt::white)});
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->title(), "提示");
    EXPECT_EQ(shownAlert()->message(), "Zelvaro没有使用相机权限，请在设置中添加");
    EXPECT_FALSE(camera->deviceAuthorized());
    EXPECT_FALSE(camera->sessionRunningAndDeviceAuthorized());
    // Delivered while the alert is up, because pressing its button destroys the source this call
    // uses.
    deliver();
    EXPECT_EQ(held.started, 0);
    ASSERT_TRUE(Ui::press(&window, "好"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(cameraShows());
    EXPECT_TRUE(source.isNull());
    EXPECT_TRUE(page->received.isEmpty());
    EXPECT_EQ(page->field->text(), "LOLD0000000000001");
}

TEST_F(CameraScreen, WithAFastSourceTheReadsInFlightNeverExceedTheBound) {
    open({plainFrame(Qt::white)});
    // Of the 60 frames handed over, 30 are dropped at the source. The other 30 reach the screen,
    // but with both reads held there is room for two of them.
    for (int i = 0; i < 30; ++i) {
        source->deliverNext();
        source->deliverNext();
        QCoreApplication::processEvents();
    }
    // The reads start on pool threads in their own time, so the count is waited for before the
    // bound is checked.
    ASSERT_TRUE(waitFor([&] { return held.started == 2; }));
    EXPECT_EQ(camera->reader()->inFlight(), 2);
    EXPECT_EQ(camera->reader()->peakInFlight(), 2);
    // Every second frame arrived while the one before it was still on its way.
    EXPECT_EQ(source->droppedFrames(), 30);
    EXPECT_EQ(held.started, 2);
}

TEST_F(CameraScreen, TheTorchButtonTogglesATorchAndDoesNothingWithoutOne) {
    open({plainFrame(Qt::white)});
    Finger::tap(camera->flashButtonView());
    EXPECT_FALSE(source->isTorchOn());

    // Closes the screen whose source has no torch before open puts the second screen and its
    // source in the fixture's pointers.
    camera->dismissViewControllerAnimated(false);
    QCoreApplication::processEvents();
    open<TorchFrameSource>({plainFrame(Qt::white)});
    auto* torch = static_cast<TorchFrameSource*>(source.data());
    Finger::tap(camera->flashButtonView());
    EXPECT_TRUE(torch->torch);
    Finger::tap(camera->flashButtonView());
    EXPECT_FALSE(torch->torch);
}

TEST_F(CameraScreen, ATapFocusesAtThatPointOfTheFrame) {
    open<TorchFrameSource>({plainFrame(Qt::white)});
    deliver();
    auto* torch = static_cast<TorchFrameSource*>(source.data());
    // The frame, turned upright, fills the screen: the screen's top right is the frame's top left.
    Finger::tap(camera->previewView(), QPointF(160, 284));
    // The upright picture is 320 points wide and about 569 high. This point is 100 / 569, about
    // 0.18, along the frame's long side and 1 - 300 / 320, about 0.06, along its short side.
    Finger::tap(camera->previewView(), QPointF(300, 100));
    ASSERT_EQ(torch->points.size(), 2);
    EXPECT_NEAR(torch->points[0].x(), 0.5, 0.01);
    EXPECT_NEAR(torch->points[0].y(), 0.5, 0.01);
    EXPECT_LT(torch->points[1].x(), 0.25);
    EXPECT_LT(torch->points[1].y(), 0.1);
}

TEST_F(CameraScreen, TheFormOpensTheScreenItsMakerGivesAndDoneFillsItsVinField) {
    // The maker is shared by the whole class and this one captures the fixture, so it is cleared
    // right after use. Left in place it would be called by later tests with a fixture that is
    // gone.
    AVCameraViewController::setMaker([this] {
        auto frames = std::make_unique<FileFrameSource>(QList<QImage>{plainFrame(Qt::black)});
        source = frames.get();
        return new AVCameraViewController(std::move(frames),
                                          std::make_unique<VinReader>(held.recognize(), 1));
    });
    camera = AVCameraViewController::presentFrom(page, page);
    AVCameraViewController::setMaker({});
    // The screen must be visible and access granted before a frame is delivered.
    ASSERT_TRUE(waitFor([&] { return cameraShows() && camera->deviceAuthorized(); }));
    deliver();
    held.finish(kVinB);
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    ASSERT_TRUE(Ui::press(&window, "完成"));
    ASSERT_TRUE(waitFor([&] { return camera.isNull(); }));
    EXPECT_EQ(page->field->text(), kVinB);
}

TEST_F(CameraScreen, WithoutACameraTheScreenSaysSoAndKnowItClosesIt) {
    // A default QCameraDevice is a null device, so the result does not depend on the machine's
    // cameras. The fixture's `source` stays null here, so deliver() cannot be used.
    camera = new AVCameraViewController(std::make_unique<CameraFrameSource>(QCameraDevice()),
                                        std::make_unique<VinReader>(held.recognize(), 2));
    camera->setDelegate(page);
    page->presentViewController(camera, false);
    window.layoutIfNeeded();
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(shownAlert()->title(), "");
    EXPECT_EQ(shownAlert()->message(), "未检测到摄像头");
    EXPECT_FALSE(camera->frameSource()->isRunning());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_vin_camera_no_camera")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, "知道了"));
    ASSERT_TRUE(waitFor([&] { return camera.isNull(); }));
    EXPECT_TRUE(page->received.isEmpty());
    EXPECT_EQ(page->field->text(), "LOLD0000000000001");
}

TEST_F(CameraScreen, OpensFromItsPresenterAndClosesCleanly) {
    // The default maker is used here, so what opens depends on the machine. With a real camera the
    // alert waited for below would not come.
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera; the road without one is checked here";
    }
    camera = AVCameraViewController::presentFrom(page, page);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->delegate(), page);
    ASSERT_TRUE(waitFor([&] { return shownAlert() != nullptr; }));
    ASSERT_TRUE(Ui::press(&window, "知道了"));
    ASSERT_TRUE(waitFor([&] { return camera.isNull(); }));
    EXPECT_TRUE(page->received.isEmpty());
}

TEST(CameraDevices, NoCameraGivesANullDevice) {
    EXPECT_TRUE(AVCameraViewController::deviceWithMediaType({}, QCameraDevice::BackFace).isNull());
}

// The three channel values of the marked pixel differ, so swapped colours would show, and its
// place off the centre would show a flipped or turned picture.
TEST(CameraFrames, A32BitFrameComesBackAsThePictureItWas) {
    QImage picture(64, 36, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    picture.setPixel(5, 7, qRgb(200, 100, 50));
    const QImage image = AVCameraViewController::imageFromSampleBuffer(FileFrameSource::videoFrame(picture));
    ASSERT_EQ(image.size(), picture.size());
    // QImage::pixel includes the alpha and qRgb sets it to 255, so this also requires the
    // converted picture to be opaque.
    EXPECT_EQ(image.pixel(5, 7), qRgb(200, 100, 50));
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
}

} // namespace
