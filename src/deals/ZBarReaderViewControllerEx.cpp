/*
 * Runs a camera screen that looks for codes. The frame source hands each frame to captureOutput(),
 * which shows it and passes it to the frame reader, whose handler calls read() when texts came
 * back. Both ends check scanning_, so once a picture has been reported the flow rests until
 * resumeScanning(). The source starts when the screen is about to appear and stops after it has
 * gone; without a camera an alert takes its place.
 */
#include "deals/ZBarReaderViewControllerEx.h"

#include "deals/AVCameraViewController.h"
#include "deals/QrFrameReader.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <QMediaDevices>

namespace {

// A local static is built at its first use, so the maker can be set at any point of the program's
// start-up.
ZBarReaderViewControllerEx::FrameSourceMaker& sourceMaker() {
    static ZBarReaderViewControllerEx::FrameSourceMaker maker;
    return maker;
}

} // namespace

ZBarReaderViewControllerEx::ZBarReaderViewControllerEx(QObject* parent)
    : ViewController(parent), reader_(new QrFrameReader(this)) {
    // The maker is asked only here, so setting another one later leaves screens that already exist
    // with their source.
    source_ = sourceMaker() ? sourceMaker()()
                            : std::make_unique<CameraFrameSource>(AVCameraViewController::deviceWithMediaType(
                                  QMediaDevices::videoInputs(), QCameraDevice::BackFace));
    source_->setFrameHandler(guarded(this, [this](const QVideoFrame& frame) { captureOutput(frame); }));
    reader_->setHandler(guarded(this, [this](const QStringList& texts, const QImage& picture) {
        // An empty list means no code in the frame: scanning goes on with the next one.
        if (!texts.isEmpty()) {
            read(picture);
        }
    }));
}

ZBarReaderViewControllerEx::~ZBarReaderViewControllerEx() {
    // Stopped here because members are destroyed only after this body, so those the frame handler
    // uses still exist.
    source_->stop();
}

void ZBarReaderViewControllerEx::setFrameSourceMaker(FrameSourceMaker maker) {
    sourceMaker() = std::move(maker);
}

ZBarScanner& ZBarReaderViewControllerEx::scanner() {
    return reader_->scanner();
}

void ZBarReaderViewControllerEx::loadView() {
    auto* root = new View(QRectF(QPointF(0, 0), Screen::bounds().size()));
    root->setBackgroundColor(KQFlatSettings::scanBackground());
    previewView_ = new ImageView(root->bounds());
    previewView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    previewView_->setClipsToBounds(true);
    root->addSubview(previewView_);
    setView(root);
}

void ZBarReaderViewControllerEx::viewDidLoad() {
    ViewController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    // An overlay given before the view was loaded was only stored; it goes in now, above the
    // preview.
    if (overlay_) {
        view()->addSubview(overlay_);
    }
}

void ZBarReaderViewControllerEx::setCameraOverlayView(View* overlay) {
    if (overlay_) {
        overlay_->deleteLater();
    }
    overlay_ = overlay;
    if (isViewLoaded()) {
        view()->addSubview(overlay_);
    }
}

void ZBarReaderViewControllerEx::setTorchMode(bool on) {
    torchMode_ = on;
    source_->setTorchOn(on);
}

void ZBarReaderViewControllerEx::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!source_->hasCamera()) {
        sayNoCamera();
        return;
    }
    // Set before the source starts, so the first frames are not dropped. Coming back to a paused
    // screen also resumes it.
    scanning_ = true;
    source_->start();
}

void ZBarReaderViewControllerEx::sayNoCamera() {
    // The screen can appear repeatedly, but the alert is shown once for each reader.
    if (toldNoCamera_) {
        return;
    }
    toldNoCamera_ = true;
    auto* missing = new AlertView(QString(), QStringLiteral("未检测到摄像头"), QStringLiteral("知道了"));
    connect(missing, &ChoiceOverlay::clickedButtonAtIndex, this, [this](int) {
        NavigationController* stack = navigationController();
        // Another screen may be on top by the time the alert is answered, and a pop would then
        // remove that one.
        if (stack && stack->topViewController() == this) {
            stack->popViewControllerAnimated(true);
        }
    });
    missing->show();
}

void ZBarReaderViewControllerEx::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // The source stops first, so that it brings no new frame after the pending reads are
    // cancelled.
    source_->stop();
    reader_->cancelAll();
}

void ZBarReaderViewControllerEx::captureOutput(const QVideoFrame& frame) {
    if (!scanning_) {
        return;
    }
    const QImage picture = AVCameraViewController::imageFromSampleBuffer(frame);
    previewView_->setImage(Image(QPixmap::fromImage(picture)));
    reader_->read(picture);
}

void ZBarReaderViewControllerEx::read(const QImage& picture) {
    if (!scanning_) {
        return;
    }
    // Cleared before the delegate is called, so a resumeScanning() from inside the callback is not
    // undone.
    scanning_ = false;
    if (ZBarReaderDelegate* receiver = readerDelegate()) {
        receiver->imagePickerControllerDidFinishPickingMedia(this, picture);
    }
}
