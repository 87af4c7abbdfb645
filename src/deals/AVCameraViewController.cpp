/*
 * Scans a VIN with the camera and hands the accepted one to the delegate. Frames go from the
 * source through captureOutput to the preview and the reader; the reader's text comes back through
 * recognized, where VinResultFilter looks for a VIN, and showResult pauses scanning to ask the
 * user. state_ steers this: frames and texts count only in Scanning, ShowingResult waits for the
 * alert's answer, and nothing leaves Closed. viewDidLoad sets the handlers before it starts the
 * source, so the first frame already has a receiver.
 */
#include "deals/AVCameraViewController.h"

#include "deals/AVCamPreviewView.h"
#include "deals/VinReader.h"
#include "deals/VinResultFilter.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/CameraAccess.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/MemoryWarning.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QMediaDevices>

#include <cstring>

namespace {

const QString kResultTitle = QStringLiteral("车架号识别结果");
const QString kDone = QStringLiteral("完成");
const QString kRetake = QStringLiteral("重拍");
const QString kAccessTitle = QStringLiteral("提示");
const QString kAccessMessage = QStringLiteral("Zelvaro没有使用相机权限，请在设置中添加");
const QString kAccessOk = QStringLiteral("好");
const QString kNoCameraMessage = QStringLiteral("未检测到摄像头");
const QString kNoCameraOk = QStringLiteral("知道了");
constexpr int kDoneIndex = 0;

// Built on first use; while it holds no function, presentFrom creates the plain controller.
AVCameraViewController::Maker& maker() {
    static AVCameraViewController::Maker made;
    return made;
}
constexpr double kButtonSide = 44;
constexpr double kButtonMargin = 8;

} // namespace

AVCameraViewController::AVCameraViewController(std::unique_ptr<FrameSource> source,
                                               std::unique_ptr<VinReader> reader, QObject* parent)
    : ViewController(parent), source_(std::move(source)), reader_(std::move(reader)) {}

AVCameraViewController::~AVCameraViewController() {
    // A result alert still open goes with the screen, since its answer would have no receiver.
    if (alert_) {
        alert_->dismiss(false);
    }
}

AVCameraViewController* AVCameraViewController::presentFrom(ViewController* presenter,
                                                            AVCamViewControllerDelegate* delegate) {
    if (!presenter) {
        return nullptr;
    }
    auto* camera = maker() ? maker()() : new AVCameraViewController();
    camera->setDelegate(delegate);
    presenter->presentViewController(camera, true);
    // Without a presenting controller the presentation did not take place, so the new screen is
    // deleted here and the caller gets null instead of a pointer to a screen that never showed.
    if (!camera->presentingViewController()) {
        delete camera;
        return nullptr;
    }
    return camera;
}

void AVCameraViewController::setMaker(Maker made) {
    maker() = std::move(made);
}

void AVCameraViewController::loadView() {
    auto* root = new View(QRectF(QPointF(0, 0), Screen::bounds().size()));
    previewView_ = new AVCamPreviewView(root->bounds().size());
    root->addSubview(previewView_);

    const double top = Screen::StatusBarHeight + kButtonMargin;
    // The buttons are added after the preview, which fills the root, so that they lie above it and
    // get their own touches.
    closeButton_ = new Button(QRectF(kButtonMargin, top, kButtonSide, kButtonSide));
    closeButton_->setObjectName(QStringLiteral("cameraClose"));
    closeButton_->setImage(Image::named(QStringLiteral("camera_close")));
    root->addSubview(closeButton_);
    flashButton_ = new Button(
        QRectF(root->bounds().width() - kButtonMargin - kButtonSide, top, kButtonSide, kButtonSide));
    flashButton_->setObjectName(QStringLiteral("cameraFlash"));
    flashButton_->setImage(Image::named(QStringLiteral("camera_flash")));
    root->addSubview(flashButton_);
    setView(root);
}

void AVCameraViewController::viewDidLoad() {
    tap_ = new TapGestureRecognizer(this);
    connect(tap_, &GestureRecognizer::action, this, &AVCameraViewController::focusAndExposeTap);
    previewView_->addGestureRecognizer(tap_);
    connect(closeButton_, &Control::touchUpInside, this, &AVCameraViewController::clickDismiss);
    connect(flashButton_, &Control::touchUpInside, this, &AVCameraViewController::flashButton);
    NotificationCenter::defaultCenter().addObserver(this, MemoryWarning::kDidReceiveMemoryWarningNotification,
                                                    [this](const auto&) { didReceiveMemoryWarning(); });

    // A reader or source passed to the constructor is kept; the default ones are made only now, so
    // a controller whose view never loads creates neither.
    if (!reader_) {
        reader_ = std::make_unique<VinReader>();
    }
    reader_->setTextHandler(guarded(this, [this](const QString& text) { recognized(text); }));
    if (!source_) {
        source_ = std::make_unique<CameraFrameSource>(
            deviceWithMediaType(QMediaDevices::videoInputs(), QCameraDevice::BackFace));
    }
    source_->setFrameHandler(guarded(this, [this](const QVideoFrame& frame) { captureOutput(frame); }));
    // Preview and reader are switched together: the strip is calculated from the upright geometry
    // and would not match a picture drawn turned.
    if (source_->orientation() == FrameSource::Orientation::Landscape) {
        // The invoice is held upright before the camera: the strip read is the one the window
        // covers on the picture as it shows.
        previewView_->setFramesUpright(true);
        // Holds the preview weakly, so a request that comes after the view is gone gets an empty
        // rectangle instead of reaching a deleted view.
        reader_->setUprightStrip([preview = QPointer<AVCamPreviewView>(previewView_)](const QSize& frame) {
            return preview ? preview->scanWindowInUprightFrame(frame) : QRect();
        });
    }
    if (!source_->hasCamera()) {
        // Without a camera there is nothing to scan: say so rather than show a black screen.
        auto* missing = new AlertView(QString(), kNoCameraMessage, kNoCameraOk);
        connect(missing, &ChoiceOverlay::clickedButtonAtIndex, this, [this](int) { close(true); });
        missing->show();
        // Leaves before the permission request and the start; the alert's button is then what
        // closes the screen, besides the close button.
        return;
    }
    checkDeviceAuthorizationStatus();
    // Does not wait for the permission answer: captureOutput drops frames until deviceAuthorized_
    // is true, and a refusal stops the source again.
    source_->start();
}

QCameraDevice AVCameraViewController::deviceWithMediaType(const QList<QCameraDevice>& devices,
                                                          QCameraDevice::Position position) {
    for (const QCameraDevice& device : devices) {
        if (device.position() == position) {
            return device;
        }
    }
    // Any camera is preferred to none, so the first one serves when no position matches; an empty
    // list gives a null device.
    return devices.isEmpty() ? QCameraDevice() : devices.first();
}

QImage AVCameraViewController::imageFromSampleBuffer(const QVideoFrame& frame) {
    const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
    if (format != QVideoFrameFormat::Format_BGRA8888 && format != QVideoFrameFormat::Format_BGRX8888) {
        return frame.toImage();
    }
    // map() is not const, so a copy is mapped; copies of a QVideoFrame share the same buffer, and
    // no pixels are duplicated here.
    QVideoFrame mapped = frame;
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return QImage();
    }
    // B, G, R, A bytes are ARGB32 words on a little-endian machine.
    QImage image(mapped.width(), mapped.height(),
                 format == QVideoFrameFormat::Format_BGRA8888 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto rowBytes = size_t(mapped.width()) * 4;
    for (int y = 0; y < mapped.height(); ++y) {
        // Goes row by row because a mapped row may be padded: 1080 pixels take 4320 bytes, while
        // bytesPerLine can be larger. One block copy would then shift each following row.
        std::memcpy(image.scanLine(y), mapped.bits(0) + qsizetype(y) * mapped.bytesPerLine(0), rowBytes);
    }
    mapped.unmap();
    return image;
}

bool AVCameraViewController::sessionRunningAndDeviceAuthorized() const {
    return source_ && source_->isRunning() && deviceAuthorized_;
}

void AVCameraViewController::checkDeviceAuthorizationStatus() {
    CameraAccess::requestAccessForVideo(this, [this](bool granted) {
        deviceAuthorized_ = granted;
        if (granted) {
            return;
        }
        // The screen may have been closed while the permission question was open, and close(true)
        // has then already destroyed the source.
        if (source_) {
            source_->stop();
        }
        auto* refused = new AlertView(kAccessTitle, kAccessMessage, kAccessOk);
        connect(refused, &ChoiceOverlay::clickedButtonAtIndex, this, [this](int) { close(true); });
        refused->show();
    });
}

void AVCameraViewController::captureOutput(const QVideoFrame& frame) {
    // A frame delivered after scanning ended is dropped, so it neither replaces the picture behind
    // the alert nor starts another reading.
    if (state_ != State::Scanning || !deviceAuthorized_) {
        return;
    }
    const QImage image = imageFromSampleBuffer(frame);
    previewView_->showVideoFrame(image);
    recognizeImageWithTesseract(image);
}

void AVCameraViewController::recognizeImageWithTesseract(const QImage& image) {
    // A frame that could not be mapped arrives as a null image: the preview paints nothing for it
    // and the reader is not asked.
    if (!image.isNull()) {
        reader_->read(image);
    }
}

void AVCameraViewController::recognized(const QString& text) {
    // A reading begun earlier may finish after a result is up or the screen has closed; ignoring
    // it keeps a second alert from opening.
    if (state_ != State::Scanning) {
        return;
    }
    const QString vin = VinResultFilter::vinFromText(text);
    // Without a VIN the state stays Scanning, and a later frame gets its own try.
    if (!vin.isEmpty()) {
        showResult(vin);
    }
}

void AVCameraViewController::showResult(const QString& vin) {
    // Changed first, so that whatever still arrives while the source stops and the reader cancels
    // is turned away by the state checks.
    state_ = State::ShowingResult;
    source_->stop();
    reader_->cancelAll();
    // Kept because the alert reports only the index of the button, not the text it showed.
    resultString_ = vin;
    alert_ = new AlertView(kResultTitle, vin, kDone, {kRetake});
    connect(alert_, &ChoiceOverlay::clickedButtonAtIndex, this, &AVCameraViewController::resultAlertButton);
    alert_->show();
}

void AVCameraViewController::resultAlertButton(int index) {
    // Cleared first, so that close does not dismiss an alert that has just been answered.
    alert_ = nullptr;
    if (state_ != State::ShowingResult) {
        return;
    }
    if (index == kDoneIndex) {
        // The delegate may be null by now; the screen then closes without handing the VIN on.
        if (AVCamViewControllerDelegate* receiver = delegate()) {
            receiver->getCarNumberCallBack(resultString_);
        }
        close(true);
        return;
    }
    // A button other than Done scans again with the same source, which showResult only stopped.
    // The state comes before the start, or the first frames would be dropped.
    state_ = State::Scanning;
    source_->start();
}

void AVCameraViewController::flashButton() {
    if (!source_ || !source_->hasTorch()) {
        return;
    }
    source_->setTorchOn(!source_->isTorchOn());
}

void AVCameraViewController::focusAndExposeTap() {
    if (source_) {
        source_->focusAndExposeAt(previewView_->pointOfInterest(tap_->locationInView(previewView_)));
    }
}

void AVCameraViewController::clickDismiss() {
    close(true);
}

void AVCameraViewController::didReceiveMemoryWarning() {
    qInfo("Camera didReceiveMemoryWarning");
    close(false);
}

// Takes effect once: a memory warning after a tap on the close button returns at the state check.
// `dropSession` also destroys the source, whereas the memory warning passes false and leaves it
// merely stopped.
void AVCameraViewController::close(bool dropSession) {
    if (state_ == State::Closed) {
        return;
    }
    // Set before the alert is dismissed, so that a click reported by that dismissal would find
    // Closed in resultAlertButton and neither call the delegate nor restart the camera.
    state_ = State::Closed;
    if (source_) {
        source_->stop();
    }
    reader_->cancelAll();
    if (alert_) {
        alert_->dismiss(false);
    }
    if (dropSession) {
        source_.reset();
    }
    dismissViewControllerAnimated(true);
}
