/*
 * Shows live video frames, freezes one at the shutter and hands it on once the user accepts it.
 * Frames from the source enter through showFrame, which stores them in frame_ and the preview as
 * long as taken_ is false. take and retake switch taken_ along with stopping and starting the
 * source, and refreshButtons then works out from taken_ and frame_ which buttons are on show.
 */
#include "platform/services/CaptureView.h"

#include "platform/foundation/Guarded.h"
#include "platform/services/FrameSource.h"
#include "platform/services/PickerBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QPainter>

namespace {

constexpr double kBarHeight = 96;
constexpr double kShutterSide = 66;
constexpr double kButtonWidth = 90;
constexpr double kMargin = 10;

// The shutter: a white disc in a white ring.
Image shutterImage() {
    // The 4 wide pen is centred on an outline 2 in from the edge, so the ring fills 0 to 4 of the
    // 66; the disc starts at 8 and is 50 across, leaving a gap of 4.
    return Image::drawn(QSize(int(kShutterSide), int(kShutterSide)), [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(2, 2, kShutterSide - 4, kShutterSide - 4));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(8, 8, kShutterSide - 16, kShutterSide - 16));
    });
}

} // namespace

CaptureView::CaptureView(std::unique_ptr<FrameSource> source, const QRectF& frame)
    : View(frame), source_(std::move(source)), preview_(new ImageView), bar_(new View) {
    setBackgroundColor(Qt::black);
    preview_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    addSubview(preview_);
    bar_->setBackgroundColor(PickerBar::kBackground);
    addSubview(bar_);
    cancelButton_ = PickerBar::addButton(QStringLiteral("取消"), bar_);
    retakeButton_ = PickerBar::addButton(QStringLiteral("重拍"), bar_);
    useButton_ = PickerBar::addButton(QStringLiteral("使用照片"), bar_);
    shutterButton_ = new Button;
    shutterButton_->setObjectName(QStringLiteral("shutter"));
    shutterButton_->setImage(shutterImage());
    bar_->addSubview(shutterButton_);
    connect(cancelButton_, &Control::touchUpInside, this, [this] { Q_EMIT cancelled(); });
    connect(shutterButton_, &Control::touchUpInside, this, [this] { take(); });
    connect(retakeButton_, &Control::touchUpInside, this, [this] { retake(); });
    connect(useButton_, &Control::touchUpInside, this, [this] { Q_EMIT photoTaken(frame_); });
    // The handler is in place before start, so the first frame already has somewhere to go.
    source_->setFrameHandler(guarded(this, [this](const QVideoFrame& frame) { showFrame(frame); }));
    source_->start();
    refreshButtons();
}

CaptureView::~CaptureView() {
    // Runs before the members are destroyed, so the source lets go of the handler while the
    // preview pointer and frame_ still exist.
    source_->stop();
    source_->setFrameHandler({});
}

void CaptureView::showFrame(const QVideoFrame& frame) {
    // A frame arriving after the shutter is dropped, so frame_ stays the picture that photoTaken
    // will carry.
    if (taken_) {
        return;
    }
    const QImage image = frame.toImage();
    // A frame that cannot be converted leaves the last good one in place, so frame_ never turns
    // null again once set.
    if (image.isNull()) {
        return;
    }
    frame_ = image;
    preview_->setImage(Image(QPixmap::fromImage(frame_)));
    refreshButtons();
}

void CaptureView::take() {
    if (frame_.isNull() || taken_) {
        return;
    }
    // Set before the source stops, so a frame delivered during stop can no longer replace the kept
    // one.
    taken_ = true;
    source_->stop();
    refreshButtons();
}

void CaptureView::retake() {
    // frame_ is not cleared: the taken picture stays on show until the next live frame replaces
    // it.
    taken_ = false;
    source_->start();
    refreshButtons();
}

void CaptureView::refreshButtons() {
    cancelButton_->setHidden(taken_);
    shutterButton_->setHidden(taken_);
    shutterButton_->setEnabled(!frame_.isNull());
    retakeButton_->setHidden(!taken_);
    useButton_->setHidden(!taken_);
}

void CaptureView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    const double barTop = bounds().height() - kBarHeight;
    preview_->setFrame(QRectF(0, 0, width, barTop));
    bar_->setFrame(QRectF(0, barTop, width, kBarHeight));
    cancelButton_->setFrame(QRectF(kMargin, 0, kButtonWidth, kBarHeight));
    // Shares the cancel button's place, as refreshButtons shows only one of the two at a time.
    retakeButton_->setFrame(QRectF(kMargin, 0, kButtonWidth, kBarHeight));
    useButton_->setFrame(QRectF(width - kMargin - kButtonWidth, 0, kButtonWidth, kBarHeight));
    shutterButton_->setFrame(
        QRectF((width - kShutterSide) / 2, (kBarHeight - kShutterSide) / 2, kShutterSide, kShutterSide));
}
