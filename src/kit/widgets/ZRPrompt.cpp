/*
 * Shows prompts one at a time over the main window, in the order they were asked for.
 * showPromptWithType appends an entry to waiting_; showFirstWaitingPrompt moves the first entry to
 * current_, fills the mask and HUD that the prompts share, and starts a timer if the time is
 * finite. When the HUD reports that it was hidden, whether by timer, tap or call, hudWasHidden
 * resets the pair and shows the next entry. The prepare methods build on the state that
 * resetMaskviewAndHud leaves, so they can set just what differs from it.
 */
#include "kit/widgets/ZRPrompt.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "kit/style/KQFlatSettings.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <limits>

using namespace ZRPromptTypes;

namespace {

constexpr double kMessageSeconds = 2;
// The room a one-line message box leaves beside its text (both sides together) and above and
// below it.
constexpr double kLineSideRoom = 64;
constexpr double kLineEndRoom = 55;
// The least room left between a message box and each side of the window.
constexpr double kWindowSideRoom = 20;

// Checks the stored type, not whether the value converts: QVariant would turn the string "12" into
// 12, but here it does not count as a number.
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

// A range check that relies on the order of the enum: a new type must lie between these two, and
// it also needs its own case in prepareMaskViewAndHudWithType.
bool ZRPrompt::isKnownType(ZRPromptType type) { return type >= WaitingViewFull && type <= Info; }

double ZRPrompt::defaultDurationForType(ZRPromptType type) {
    switch (type) {
    case WaitingViewFull:
    case WaitingViewOnly:
    case WaitingTextOnly:
    case ImageOnly:
        // Infinity means "until hidden": showFirstWaitingPrompt starts no timer for it, and
        // endWaits recognises waits by it.
        return std::numeric_limits<double>::infinity();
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
    // Just the waiting entries are compared. A type already waiting is dropped even if its subInfo
    // differs, while the type now on screen can be queued once more.
    if (isPromptInfoInWaittingList(type)) {
        return;
    }
    if (current_ && !hud_) {
        // The window it showed in is gone, and the prompt with it.
        current_.reset();
    }
    waiting_.append({type, forTime, subInfo});
    // With a prompt on screen the new entry simply waits; hudWasHidden will reach it.
    if (!current_) {
        showFirstWaitingPrompt();
    }
}

void ZRPrompt::hidePromptWithType(ZRPromptType type) {
    // The prompt on screen comes before a waiting one: if the same type is also queued, this call
    // hides the shown one and the queued one still appears later.
    if (current_ && current_->type == type) {
        if (hud_) {
            // The HUD is reused, so a timer left running could cut the next prompt short.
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

void ZRPrompt::endWaits() {
    // A wait is told by its time, not its type: a WaitingViewOnly asked for with 1 second is not
    // one.
    const auto isWait = [](const ZRPromptEntity& entry) { return !std::isfinite(entry.showForTime); };
    // The queue is cleared before the current prompt is hidden, because hiding leads to
    // showFirstWaitingPrompt, which could otherwise bring up the next wait.
    waiting_.removeIf(isWait);
    if (current_ && isWait(*current_) && hud_) {
        hud_->cancelDelayedHide();
        hud_->hide(true);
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
    // The mask and HUD are kept as long as they belong to the present main window; otherwise a new
    // pair is built for it.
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
    // The queue is the app's: its mask outlasts a sign-out, and so do its messages.
    window->addLastingOverlay(mask);
    maskView_ = mask;
    hud_ = hud;
    tap_ = tap;
    // Starts the new pair hidden and empty. It also clears current_, so it has to run before an
    // entry is made current.
    resetMaskviewAndHud();
}

void ZRPrompt::resetMaskviewAndHud() {
    current_.reset();
    tapHides_ = false;
    if (!maskView_) {
        // The mask may have gone together with its window; the queue's own state above is cleared
        // even then.
        return;
    }
    maskView_->setVisible(false);
    // letTouchesThrough may have turned this off for the last prompt, and the next may be a wait
    // that has to catch touches.
    maskView_->setUserInteractionEnabled(true);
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
    // Has to come before takeFirst: building a new mask clears current_, and without a window the
    // entry must stay in the queue, where a later request can still start it.
    initMaskViewAndHud();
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
    // The reset clears current_ and the last prompt's settings, so it must come before the next
    // prompt is prepared.
    resetMaskviewAndHud();
    showFirstWaitingPrompt();
}

void ZRPrompt::tapToHide() {
    // tapHides_ is set by setImagePrompt alone, so taps on the mask of other prompts do nothing.
    if (tapHides_ && hud_) {
        hud_->cancelDelayedHide();
        hud_->hide(true);
    }
}

// Centres a box in the window and rounds its corner down to whole units: a box of 80 by 80 in a
// window of 375 by 667 starts at 147.5, 293.5, which becomes 147, 293. Without a window the centre
// is taken as 0, 0.
QRectF ZRPrompt::frameWithSize(const QSizeF& size) const {
    Window* window = Window::mainWindow();
    const QPointF centre = window ? window->bounds().center() : QPointF();
    return QRectF(std::floor(float(centre.x() - size.width() / 2)), std::floor(float(centre.y() - size.height() / 2)),
                  size.width(), size.height());
}

QSizeF ZRPrompt::getStringRect(const QString& text) {
    return Font::lineSize(KQFlatSettings::promptFont(), text);
}

void ZRPrompt::prepareMaskViewAndHudWithType(ZRPromptType type, const QVariant& subInfo) {
    switch (type) {
    case WaitingViewFull: preparePrompt_WaitingViewFull(); break;
    case WaitingViewOnly: preparePrompt_WaitingViewOnly(); break;
    case WaitingTextOnly: preparePrompt_WaitingTextOnly(subInfo.toString()); break;
    case OneLineOnlyEx: preparePrompt_OneLineOnlyEx(subInfo.toString()); break;
    case TestOneLineOnly: preparePrompt_TestOneLineOnly(); break;
    case TestTwoLineOnly: preparePrompt_TestTwoLineOnly(); break;
    case ImageTextOnly: preparePrompt_ImageTextOnly(); break;
    case ImageOnly: preparePrompt_ImageOnly(subInfo.value<Image>()); break;
    case Info: preparePrompt_Info(subInfo); break;
    default: break;
    }
}

void ZRPrompt::preparePrompt_WaitingViewFull() {
    disableUserInterAction();
    // Read after disableUserInterAction, which gives the mask its full-window frame; before that
    // the reset has left the frame empty.
    const QPointF centre = maskView_->bounds().center();
    hud_->setFrame(QRectF(centre.x() - 85, centre.y() - 60, 170, 120));
    hud_->setLabelFont(KQFlatSettings::promptFont());
}

// The HUD keeps the indeterminate mode from the reset, and the mask keeps taking touches, but only
// within its 80 by 80 box.
void ZRPrompt::preparePrompt_WaitingViewOnly() { setStyle_SingleLineText(QSizeF(80, 80)); }

void ZRPrompt::preparePrompt_WaitingTextOnly(const QString& text) {
    // A text 100 wide gives a box 164 wide; the height is fixed.
    setStyle_SingleLineText(QSizeF(getStringRect(text).width() + 64, 80));
    hud_->setMargin(15);
    hud_->setLabelText(text);
}

void ZRPrompt::preparePrompt_OneLineOnlyEx(const QString& text) { onlyLineTextPrompt(text, 0); }

void ZRPrompt::preparePrompt_TestOneLineOnly() { onlyLineTextPrompt(QStringLiteral("图片保存失败!"), 0); }

void ZRPrompt::preparePrompt_TestTwoLineOnly() {
    setStyle_TwoLinesOfText();
    preparePrompt(QStringLiteral("正在使用3G网络可能产生较大流量"), 16);
}

void ZRPrompt::preparePrompt_ImageTextOnly() {
    imagePrompt(QStringLiteral("网络不可用，请检查后重试"), 10, QStringLiteral("NetworkUnavilable"));
}

void ZRPrompt::preparePrompt_ImageOnly(const Image& image) { imagePromptWithMargin(10, image); }

void ZRPrompt::preparePrompt_Info(const QVariant& megabytes) {
    setStyle_TwoLinesOfText();
    // A missing or non-numeric size is shown as 0.0.
    const double needed = isNumber(megabytes) ? megabytes.toDouble() : 0.0;
    // The C library's "%.1f", which rounds a tie such as 12.25 to the even digit ("12.2");
    // Qt's own formatting would give "12.3".
    std::string digits(size_t(std::snprintf(nullptr, 0, "%.1f", needed)), '\0');
    // The first call only measured the length. The size plus one lets snprintf write its closing
    // zero, which lands on the string's own terminator.
    std::snprintf(digits.data(), digits.size() + 1, "%.1f", needed);
    preparePrompt(QStringLiteral("下载任务添加失败，\n还需要%1M空间").arg(QString::fromStdString(digits)), 12);
}

void ZRPrompt::onlyLineTextPrompt(const QString& text, float margin) {
    const QSizeF line = getStringRect(text);
    const double widest = widestBoxWidth();
    // In a window 375 wide the widest box is 335, so a line of up to 271 stays on one line.
    if (line.width() + kLineSideRoom <= widest) {
        setStyle_SingleLineText(QSizeF(line.width() + kLineSideRoom, line.height() + kLineEndRoom));
        preparePrompt(text, margin);
        return;
    }
    // Too wide for the window: the box takes the widest it may, and the text runs onto as many
    // lines as it needs, at least as far inside the box's sides as one line would be.
    hud_->setLabelFont(KQFlatSettings::promptFont());
    // The label needs its font and text before linesAt can measure them; the calls at the end set
    // the same values again.
    hud_->setLabelText(text);
    const Label* label = hud_->label();
    const auto linesAt = [label](double width) {
        return label->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max()));
    };
    // The HUD narrows the label to the width its lines take, and a line that ends before a space
    // may not fit that width with its space: the lines would run onto one more, cut off below. So
    // the text is laid out as narrow as that from the start, until its lines fit their own width.
    double width = widest - 2 * (margin + kLineSideRoom / 2);
    // In the 375 window with margin 0, the first try is 335 - 2 * 32 = 271 wide.
    QSizeF lines = linesAt(width);
    while (lines.width() < width && linesAt(lines.width()).height() > lines.height()) {
        width = lines.width();
        lines = linesAt(width);
    }
    setStyle_SingleLineText(QSizeF(widest, lines.height() + kLineEndRoom));
    // The margin is worked out back from the final width, so that the room between the margins is
    // the width just measured: with 335 and 262 it is 36.5 on each side.
    preparePrompt(text, float((widest - width) / 2));
}

double ZRPrompt::widestBoxWidth() const {
    Window* window = Window::mainWindow();
    // Without a window there is no limit, so the text is treated as one line.
    return window ? window->bounds().width() - 2 * kWindowSideRoom : std::numeric_limits<double>::max();
}

void ZRPrompt::preparePrompt(const QString& text, float margin) {
    // Text messages do not block the app: touches pass the mask while the message is up.
    letTouchesThrough();
    hud_->setMargin(margin);
    hud_->setMode(ProgressHUD::Mode::Text);
    hud_->setLabelText(text);
}

void ZRPrompt::imagePrompt(const QString& text, float margin, const QString& imageName) {
    setImagePrompt();
    hud_->setMargin(margin);
    hud_->setMode(ProgressHUD::Mode::CustomView);
    const Image image = Image::named(imageName);
    auto* view = new ImageView(image);
    // The image keeps its own size here, while imagePromptWithMargin fits its image into a fixed
    // box without distorting it.
    view->setFrame(QRectF(QPointF(), image.size()));
    hud_->setCustomView(view);
    hud_->setLabelText(text);
}

void ZRPrompt::imagePromptWithMargin(float margin, const Image& image) {
    setImagePrompt();
    hud_->setMargin(margin);
    hud_->setMode(ProgressHUD::Mode::CustomView);
    auto* view = new ImageView(QRectF(0, 0, 290, 210));
    view->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    view->setImage(image);
    hud_->setCustomView(view);
}

void ZRPrompt::setStyle_SingleLineText(const QSizeF& size) {
    maskView_->setFrame(frameWithSize(size));
    setSpecial();
    // The HUD lies inside the mask, so its frame starts at 0, 0 and fills the mask; only the mask
    // is placed in window coordinates.
    hud_->setFrame(QRectF(QPointF(), size));
    hud_->setLabelFont(KQFlatSettings::promptFont());
}

void ZRPrompt::setStyle_TwoLinesOfText() { setStyle_SingleLineText(QSizeF(223, 123)); }

void ZRPrompt::setImagePrompt() {
    Window* window = Window::mainWindow();
    // The mask covers the whole window, so that a tap anywhere on it can close the prompt.
    setStyle_SingleLineText(window ? window->bounds().size() : QSizeF());
    tapHides_ = true;
}

void ZRPrompt::setSpecial() {
    // Clipping makes the rounded corners cut the HUD inside as well.
    maskView_->setClipsToBounds(true);
    maskView_->setCornerRadius(10);
}

void ZRPrompt::letTouchesThrough() { maskView_->setUserInteractionEnabled(false); }

// Touches are blocked by size: the mask is spread over the whole window with its own interaction
// left on, as the reset set it. The square corners undo what setSpecial would give.
void ZRPrompt::disableUserInterAction() {
    Window* window = Window::mainWindow();
    maskView_->setFrame(window ? window->bounds() : QRectF());
    maskView_->setClipsToBounds(false);
    maskView_->setCornerRadius(0);
}

void ZRPrompt::testHUDII() {
    ZRPrompt& prompt = shareInstance();
    prompt.showPromptWithType(ImageTextOnly, 3, QVariant());
    for (ZRPromptType type : {WaitingViewOnly, WaitingViewFull, WaitingTextOnly, TestOneLineOnly, TestTwoLineOnly}) {
        // The waiting types get a finite second here in place of their endless default, so each
        // one ends by itself and the queue moves on. Types that are already waiting are skipped.
        prompt.showPromptWithType(type, 1, QVariant());
    }
    prompt.showPromptWithType(Info, 3, QVariant());
}
