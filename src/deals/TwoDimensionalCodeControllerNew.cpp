/*
 * Runs the purchase-code scan around a reader screen it creates, decorates and listens to. A
 * picture from the reader goes to the still scan, whose texts arrive in stillScanned; a usable
 * code goes on to verify, which asks the server. An unusable picture or an accepted code pops the
 * reader, while a refused code leaves it open and scanning resumes. The reader can be destroyed by
 * others, so it is held through a QPointer and tested before use in the callbacks that come later.
 */
#include "deals/TwoDimensionalCodeControllerNew.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/QrFrameReader.h"
#include "deals/QrPurchaseCode.h"
#include "deals/ZBarReaderViewControllerEx.h"
#include "deals/ZBarScanner.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"

namespace {

const QString kInvalid = QStringLiteral("购车码无效");
const QString kTorchOff = QStringLiteral("开灯");
const QString kTorchOn = QStringLiteral("关灯");
constexpr double kOverlayHeight = 420;
constexpr double kBarHeight = 80;
constexpr double kNavigationHeight = 64;
constexpr double kTorchSide = 45;

void prompt(const QString& text, double seconds) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, seconds, text);
}

} // namespace

TwoDimensionalCodeControllerNew::TwoDimensionalCodeControllerNew(QObject* parent)
    : KQViewController(parent), reader_(new ZBarReaderViewControllerEx), stillReader_(new QrFrameReader(this)),
      screenWidth_(Screen::width()), screenHeight_(Screen::height()) {
    reader_->setReaderDelegate(this);
    reader_->setTorchMode(false);
    reader_->scanner().setScanCrop(QRectF(0.1, 0.2, 0.8, 0.8));
    reader_->scanner().setEnabled(ZBarScanner::Symbology::Interleaved2of5, false);
    // The handler goes through guarded with this object as its context, as do the server callbacks
    // in verify, because they run after the call that set them up has returned.
    stillReader_->setHandler(guarded(this, [this](const QStringList& texts, const QImage&) { stillScanned(texts); }));
    buildOverlay();
}

// The QPointer is already null when the reader was destroyed elsewhere, so it is not deleted
// twice.
TwoDimensionalCodeControllerNew::~TwoDimensionalCodeControllerNew() {
    // A reader still on a stack belongs to the stack.
    if (reader_ && !reader_->navigationController()) {
        delete reader_;
    }
}

// Places everything from the screen size taken at construction, so a later change of size does not
// move it. On a screen of 375 by 667 the frame picture is a square of 275 at (50, 70), and the
// torch bar starts at 523 (667 - 80 - 64), which leaves room for the navigation area above the
// reader's view.
void TwoDimensionalCodeControllerNew::buildOverlay() {
    const double w = screenWidth_;
    auto* overlay = new View(QRectF(0, 0, w, kOverlayHeight));
    overlay->setBackgroundColor(Qt::transparent);
    auto* frame = new ImageView(QRectF(50, 70, w - 100, w - 100));
    frame->setImage(Image::named(QStringLiteral("pick_bg.png")));
    overlay->addSubview(frame);
    auto* hint = new Label(QRectF(w / 2 - 60, 10, 120, 40));
    hint->setText(QStringLiteral("将取景器对准二维码\n即可自动扫描"));
    hint->setFont(KQFlatSettings::scanHintFont());
    hint->setTextColor(KQFlatSettings::scanOverlayText());
    hint->setTextAlignment(Qt::AlignCenter);
    hint->setNumberOfLines(2);
    overlay->addSubview(hint);
    reader_->setCameraOverlayView(overlay);

    auto* bar = new View(QRectF(0, screenHeight_ - kBarHeight - kNavigationHeight, w, kBarHeight));
    bar->setBackgroundColor(KQFlatSettings::scanBarTint());
    torchButton_ = new Button(QRectF((w - kTorchSide) / 2, 10, kTorchSide, kTorchSide));
    torchButton_->setObjectName(QStringLiteral("torchButton"));
    torchButton_->setImage(Image::named(QStringLiteral("lightning")));
    connect(torchButton_, &Control::touchUpInside, this, &TwoDimensionalCodeControllerNew::turnTheLightOn);
    bar->addSubview(torchButton_);
    bottomLabel_ = new Label(QRectF((w - 30) / 2, 60, 30, 10));
    bottomLabel_->setText(kTorchOff);
    bottomLabel_->setFont(KQFlatSettings::scanTorchFont());
    bottomLabel_->setTextColor(KQFlatSettings::scanOverlayText());
    bottomLabel_->setTextAlignment(Qt::AlignCenter);
    bar->addSubview(bottomLabel_);
    reader_->view()->addSubview(bar);
}

// The label names what the next tap does, not the present state: "关灯" while the torch is lit. It
// is set from the mode read back from the reader, so it follows what the reader reports and not
// what was asked for.
void TwoDimensionalCodeControllerNew::turnTheLightOn() {
    reader_->setTorchMode(!reader_->torchMode());
    bottomLabel_->setText(reader_->torchMode() ? kTorchOn : kTorchOff);
}

void TwoDimensionalCodeControllerNew::imagePickerControllerDidFinishPickingMedia(ZBarReaderViewControllerEx*,
                                                                                 const QImage& picture) {
    // A false answer means there is no scan to wait for, so the reader goes on at once. Otherwise
    // the next step is left to stillScanned.
    if (!stillReader_->read(picture)) {
        reader_->resumeScanning();
    }
}

// A picture in which the still scan finds no code is refused as one without the marker.
void TwoDimensionalCodeControllerNew::stillScanned(const QStringList& texts) {
    // Only the first text counts when the picture holds several codes. It passes through
    // shiftJisRule before the code is looked for, and an empty list and a text without a code end
    // in the same refusal.
    const std::optional<QString> code =
        texts.isEmpty() ? std::nullopt : QrPurchaseCode::codeFromText(QrPurchaseCode::shiftJisRule(texts.first()));
    if (!code) {
        prompt(kInvalid, kInvalidSeconds);
        popReader();
        return;
    }
    verify(*code);
}

// On success the reader is popped as soon as the prompt has been started, without waiting for its
// time to run out. On failure scanning resumes after kFailureSeconds, the same 2.5 seconds the
// prompt is given, so that the same code is not read again under the message.
void TwoDimensionalCodeControllerNew::verify(const QString& code) {
    RKSHttpRequestDeal::getUserCodeWithSid(
        qint32(UserInfo::signedInUserId()), code,
        guarded(this,
                [this](qint64, const QString& message) {
                    prompt(message, kSuccessSeconds);
                    popReader();
                }),
        guarded(this, [this](const QString& message) {
            prompt(message, kFailureSeconds);
            Dispatch::after(kFailureSeconds, this, [this] {
                // The user may have left the screen during the delay, and the reader may be gone
                // with it.
                if (reader_) {
                    reader_->resumeScanning();
                }
            });
        }));
}

// Does nothing when the reader is gone or is on no stack, so a late answer from the server is
// harmless here.
void TwoDimensionalCodeControllerNew::popReader() {
    if (reader_ && reader_->navigationController()) {
        reader_->navigationController()->popViewControllerAnimated(true);
    }
}
