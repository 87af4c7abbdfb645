/*
 * Queues prompts and shows them one after another in a single reused mask and hud. A request is
 * appended to waiting_; when nothing is showing, showFirstWaitingPrompt moves the first entry to
 * current_, lays it out by type and shows it. The end of a prompt comes back through the hud's
 * wasHidden signal, which clears the shared state and starts the next entry. Hiding by type, by
 * tap or by timer therefore needs no queue handling of its own.
 */
#include "shell/widgets/ZRPrompt.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "shell/style/KQFlatSettings.h"

#include <cmath>
#include <limits>

using namespace ZRPromptTypes;

namespace {

constexpr double kMessageSeconds = 2;

// Accepts numeric variant types only. A string such as "12" is refused although QVariant could
// convert it, so the Info prompt then prints 0.0.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

ZRPrompt& ZRPrompt::shareInstance() {
    static ZRPrompt instance;
    return instance;
}

// The range test relies on WaitingViewFull being the lowest value and Info the highest, with no
// gaps; a type added outside these ends would be refused.
bool ZRPrompt::isKnownType(ZRPromptType type) { return type >= WaitingViewFull && type <= Info; }

double ZRPrompt::defaultDurationForType(ZRPromptType type) {
    switch (type) {
    case WaitingViewFull:
    case WaitingViewOnly:
    case WaitingTextOnly:
    case ImageOnly:
        return std::numeric_limits<double>::infinity();
    // ImageTextOnly lands here too: it shares the layout of ImageOnly but ends by itself.
    default:
        return kMessageSeconds;
    }
}

void ZRPrompt::showPromptWithType(ZRPromptType type, const QVariant& subInfo) {
    showPromptWithType(type, defaultDurationForType(type), subInfo);
}

void ZRPrompt::showPromptWithType(ZRPromptType type, double forTime, const QVariant& subInfo) {
    if (!isKnownType(type)) {
        qWarning("ZRPrompt: prompt type %d refused", type);
        return;
    }
    // Only waiting_ is searched. The showing prompt has already left that list, so its type can be
    // queued once more behind it.
    if (isPromptInfoInWaittingList(type)) {
        return;
    }
    // Without this reset current_ would stay set with no hud left to report wasHidden, and the
    // queue would never move again.
    if (current_ && !hud_) {
        // The window it showed in is gone, and the prompt with it.
        current_.reset();
    }
    // The entry is stored before any attempt to show it, so with no main window it stays queued
    // and is tried again on a later call.
    waiting_.append({type, forTime, subInfo});
    if (!current_) {
        showFirstWaitingPrompt();
    }
}

void ZRPrompt::hidePromptWithType(ZRPromptType type) {
    // The showing prompt takes precedence: a waiting entry of the same type is left in the queue.
    // current_ is not cleared here but in hudWasHidden, once the hud reports that it is gone.
    if (current_ && current_->type == type) {
        if (hud_) {
            // The hud is reused, so a delayed hide left pending could end the next prompt too
            // early.
            hud_->cancelDelayedHide();
            hud_->hide(true);
        }
        return;
    }
    for (qsizetype i = 0; i < waiting_.size(); ++i) {
        if (waiting_.at(i).type == type) {
            waiting_.removeAt(i);
            return;
        }
    }
}

bool ZRPrompt::isPromptInfoInWaittingList(ZRPromptType type) const {
    return std::any_of(waiting_.cbegin(), waiting_.cend(), [type](const ZRPromptEntity& entry) { return entry.type == type; });
}

void ZRPrompt::initMaskViewAndHud() {
    Window* window = Window::mainWindow();
    if (!window) {
        return;
    }
    // The mask and hud are kept while they sit in the current main window; a different main window
    // gets a new set.
    if (maskView_ && maskView_->window() == window) {
        return;
    }
    auto* mask = new View;
    mask->setBackgroundColor(KQFlatSettings::promptMask());
    auto* hud = new ProgressHUD(window);
    mask->addSubview(hud);
    connect(hud, &ProgressHUD::wasHidden, this, [this] { hudWasHidden(); });
    auto* tap = new TapGestureRecognizer;
    mask->addGestureRecognizer(tap);
    connect(tap, &GestureRecognizer::action, this, [this] { tapToHide(); });
    window->addOverlay(mask);
    maskView_ = mask;
    hud_ = hud;
    tap_ = tap;
    // This clears current_, so the whole setup has to run before showFirstWaitingPrompt takes an
    // entry from the queue.
    resetMaskviewAndHud();
}

// Returns the shared views to the defaults that the layouts build on. Each case of
// prepareMaskViewAndHudWithType sets only what differs, so a property newly changed there must be
// restored here or it leaks into the next prompt. The label font is not restored, because every
// layout sets it.
void ZRPrompt::resetMaskviewAndHud() {
    current_.reset();
    tapHides_ = false;
    if (!maskView_) {
        return;
    }
    maskView_->setVisible(false);
    maskView_->setFrame(QRectF());
    maskView_->setCornerRadius(0);
    maskView_->setClipsToBounds(false);
    hud_->setOffset(0, 0);
    hud_->setMargin(0);
    hud_->setLabelText(QString());
    hud_->setDetailsLabelText(QString());
    hud_->setCustomView(nullptr);
    hud_->setFrame(QRectF());
    hud_->setMode(ProgressHUD::Mode::Indeterminate);
}

void ZRPrompt::showFirstWaitingPrompt() {
    if (waiting_.isEmpty()) {
        return;
    }
    initMaskViewAndHud();
    // The entry is taken only once a mask exists; taking it earlier would lose the prompt when
    // there is no window.
    if (!maskView_) {
        return;
    }
    current_ = waiting_.takeFirst();
    prepareMaskViewAndHudWithType(current_->type, current_->subInfo);
    maskView_->setVisible(true);
    maskView_->raise();
    hud_->show(true);
    // A prompt shown until hidden schedules no timer at all.
    if (std::isfinite(current_->showForTime)) {
        hud_->hideAfterDelay(true, current_->showForTime);
    }
}

void ZRPrompt::hudWasHidden() {
    // The reset must come first. In the other order it would hide and blank the prompt that has
    // just been started.
    resetMaskviewAndHud();
    showFirstWaitingPrompt();
}

void ZRPrompt::tapToHide() {
    // tapHides_ is set by setImagePrompt alone, so a tap ends the two image prompts and leaves
    // waits and text messages showing.
    if (tapHides_ && hud_) {
        hud_->cancelDelayedHide();
        hud_->hide(true);
    }
}

QRectF ZRPrompt::frameWithSize(const QSizeF& size) const {
    Window* window = Window::mainWindow();
    const QPointF centre = window ? window->bounds().center() : QPointF();
    // Rounding down keeps the origin on whole points: an 80 x 80 box in a 375 x 667 window starts
    // at 147.5, 293.5 and is placed at 147, 293.
    return QRectF(std::floor(float(centre.x() - size.width() / 2)), std::floor(float(centre.y() - size.height() / 2)),
                  size.width(), size.height());
}

QSizeF ZRPrompt::getStringRect(const QString& text) {
    return Font::lineSize(KQFlatSettings::promptFont(), text);
}

void ZRPrompt::setBoxStyle(const QSizeF& size) {
    maskView_->setFrame(frameWithSize(size));
    maskView_->setClipsToBounds(true);
    maskView_->setCornerRadius(10);
    // The mask's frame is in window coordinates, but the hud is its subview, so the hud starts at
    // 0, 0 to fill the box.
    hud_->setFrame(QRectF(QPointF(), size));
    hud_->setLabelFont(KQFlatSettings::promptFont());
}

void ZRPrompt::setTwoLineStyle(double margin, const QString& text) {
    setBoxStyle(QSizeF(223, 123));
    hud_->setMargin(margin);
    hud_->setMode(ProgressHUD::Mode::Text);
    hud_->setLabelText(text);
}

void ZRPrompt::setImagePrompt() {
    Window* window = Window::mainWindow();
    const QSizeF screen = window ? window->bounds().size() : QSizeF();
    // With the window's own size the centred frame covers the whole window, so a tap anywhere on
    // it reaches the recogniser.
    maskView_->setFrame(frameWithSize(screen));
    maskView_->setClipsToBounds(true);
    maskView_->setCornerRadius(10);
    hud_->setFrame(QRectF(QPointF(), screen));
    hud_->setLabelFont(KQFlatSettings::promptFont());
    hud_->setMargin(10);
    hud_->setMode(ProgressHUD::Mode::CustomView);
    tapHides_ = true;
}

void ZRPrompt::prepareMaskViewAndHudWithType(ZRPromptType type, const QVariant& subInfo) {
    // An invalid variant gives an empty text, so a text prompt without subInfo still gets a box,
    // as wide as its padding.
    const QString text = subInfo.toString();
    switch (type) {
    case WaitingViewFull: {
        Window* window = Window::mainWindow();
        const QRectF screen = window ? window->bounds() : QRectF();
        maskView_->setFrame(screen);
        const QPointF centre = screen.center();
        // 85 and 60 are half of 170 and 120, which centres the hud. The mask covers the window
        // here, so the hud is positioned inside it and not at 0, 0.
        hud_->setFrame(QRectF(centre.x() - 85, centre.y() - 60, 170, 120));
        hud_->setLabelFont(KQFlatSettings::promptFont());
        break;
    }
    case WaitingViewOnly:
        setBoxStyle(QSizeF(80, 80));
        break;
    case WaitingTextOnly:
        // The box grows with its text, 64 points wider than the line: a text 100 points wide gives
        // a 164 x 80 box.
        setBoxStyle(QSizeF(getStringRect(text).width() + 64, 80));
        hud_->setMargin(15);
        hud_->setLabelText(text);
        break;
    case OneLineOnlyEx:
    case TestOneLineOnly: {
        const QString line = type == OneLineOnlyEx ? text : QStringLiteral("图片保存失败!");
        const QSizeF size = getStringRect(line);
        setBoxStyle(QSizeF(size.width() + 64, size.height() + 55));
        hud_->setMode(ProgressHUD::Mode::Text);
        hud_->setLabelText(line);
        break;
    }
    case TestTwoLineOnly:
        setTwoLineStyle(16, QStringLiteral("正在使用3G网络可能产生较大流量"));
        break;
    case ImageTextOnly: {
        setImagePrompt();
        const Image image = Image::named(QStringLiteral("NetworkUnavilable"));
        auto* view = new ImageView(image);
        view->setFrame(QRectF(QPointF(), image.size()));
        hud_->setCustomView(view);
        hud_->setLabelText(QStringLiteral("网络不可用，请检查后重试"));
        break;
    }
    case ImageOnly: {
        setImagePrompt();
        auto* view = new ImageView(QRectF(0, 0, 290, 210));
        view->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        // A subInfo that holds no Image yields a default-constructed one.
        view->setImage(subInfo.value<Image>());
        hud_->setCustomView(view);
        break;
    }
    case Info:
        // The number is printed with one decimal, so 12.34 reads 12.3.
        setTwoLineStyle(12, QStringLiteral("下载任务添加失败，\n还需要%1M空间")
                                .arg(isNumber(subInfo) ? subInfo.toDouble() : 0.0, 0, 'f', 1));
        break;
    default:
        break;
    }
}

void ZRPrompt::testHUDII() {
    ZRPrompt& prompt = shareInstance();
    prompt.showPromptWithType(ImageTextOnly, 3, QVariant());
    // The types differ from one another, so the duplicate check drops none of them on an empty
    // queue. The explicit 1 second replaces the infinite default of the waiting types, which would
    // otherwise block the queue.
    for (ZRPromptType type : {WaitingViewOnly, WaitingViewFull, WaitingTextOnly, TestOneLineOnly, TestTwoLineOnly}) {
        prompt.showPromptWithType(type, 1, QVariant());
    }
    prompt.showPromptWithType(Info, 3, QVariant());
}
