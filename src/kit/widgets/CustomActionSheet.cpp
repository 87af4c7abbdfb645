/*
 * Builds a sheet of two-column options with an optional confirm bar and a cancel bar, and carries
 * it from construction to its own deletion. The constructor lays a dimming view and the body over
 * the main window, both hidden; showInView() raises, reveals and slides them in. Closing runs
 * through hide(), which removes both parts and then deletes the sheet, so a sheet must be created
 * with new, serves once and must not be used after it has closed. selectedButtons_ holds the
 * chosen option indexes, from the constructor through each tap to the confirm handler.
 */
#include "kit/widgets/CustomActionSheet.h"

#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ValueButton.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kWidth = 300;
constexpr double kBodyLeft = 10;
// The body waits at this top before it is shown and slides back to it when hidden.
constexpr double kBodyHiddenTop = 520;
constexpr double kFirstRowTop = 40;
constexpr double kRowStep = 45;
constexpr double kListBottomMargin = 40;
constexpr double kBarHeight = 40;
constexpr double kCancelGap = 10;
constexpr double kCornerRadius = 4;
constexpr double kPanelAlpha = 0.9;
constexpr double kDimmedAlpha = 0.5;
constexpr double kSeconds = 0.3;
// Option 0 carries tag 100, option 1 tag 101; buttonPressed() subtracts this again to get the
// index.
constexpr int kFirstOptionTag = 100;

QRectF optionFrame(int index, double top) {
    // Even indexes stand at x 15 and odd ones at 167.5, which leaves 5 between the columns.
    return QRectF(15 + (index % 2) * 152.5, top, 147.5, 30);
}

View* clearClippedView(const QRectF& frame) {
    auto* view = new View(frame);
    view->setBackgroundColor(Qt::transparent);
    view->setClipsToBounds(true);
    return view;
}

View* sheetBackground(const QRectF& frame) {
    auto* view = new View(frame);
    view->setBackgroundColor(KQFlatSettings::sharedInstance().customActionSheetBackGroudColor());
    view->setAlpha(kPanelAlpha);
    return view;
}

// "确定" and "取消": clear until a finger is down on them.
Button* barButton(const QRectF& frame, const QString& title, const QColor& color) {
    auto* button = new Button(frame);
    button->setBackgroundColor(Qt::transparent);
    button->setClipsToBounds(true);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(KQFlatSettings::sharedInstance().customActionSheetBtnFont());
    return button;
}

void showPressed(Button* button, bool pressed) {
    button->setBackgroundColor(
        pressed ? KQFlatSettings::sharedInstance().customActionSheetbtnBackGroundColorForStateHighlighted()
                : QColor(Qt::transparent));
}

} // namespace

// With an empty values list every option's value becomes std::nullopt.
CustomActionSheet::CustomActionSheet(const QString& title, const QStringList& titles,
                                     const QList<int>& selectedButtons, PressHandler action,
                                     ConfirmHandler confirm, CancelHandler btnCancel)
    : CustomActionSheet(title, titles, QStringList(), selectedButtons, std::move(action), std::move(confirm),
                        std::move(btnCancel)) {}

CustomActionSheet::CustomActionSheet(const QString& title, const QStringList& titles,
                                     const QStringList& values, const QList<int>& selectedButtons,
                                     PressHandler action, ConfirmHandler confirm, CancelHandler btnCancel)
    : contentView_(new View), selectedButtons_(selectedButtons), buttonPressActionHandler_(std::move(action)),
      buttonConfirmActionHandler_(std::move(confirm)), buttonCancel_(std::move(btnCancel)) {
    contentView_->setBackgroundColor(Qt::transparent);
    // The panel, its background and the list start with empty frames, since their heights are
    // known only after the options and the confirm bar have been built.
    auto* panel = clearClippedView(QRectF());
    panel->setCornerRadius(kCornerRadius);
    View* panelBackground = sheetBackground(QRectF());
    panelBackground->setClipsToBounds(true);
    View* listView = clearClippedView(QRectF());
    // Added first, so that it lies behind the list and the confirm bar.
    panel->addSubview(panelBackground);
    panel->addSubview(listView);
    contentView_->addSubview(panel);

    // Must run before the list height is computed, because it moves top_ down. Three titles leave
    // top_ at 85 and a list height of 125; four leave 130 and 170.
    buildOptions(titles, values);
    const double listHeight = top_ + kListBottomMargin;
    listView->setFrame(QRectF(0, 0, kWidth, listHeight));
    const double panelHeight = addConfirm(panel, listHeight);
    panel->setFrame(QRectF(0, 0, kWidth, panelHeight));
    panelBackground->setFrame(panel->frame());
    addCancel(panelHeight);

    if (!title.isEmpty()) {
        const KQFlatSettings& style = KQFlatSettings::sharedInstance();
        auto* titleLabel = new Label(QRectF(0, 0, kWidth, 30));
        titleLabel->setTextAlignment(Qt::AlignCenter);
        titleLabel->setFont(style.customActionSheetTitleFont());
        titleLabel->setTextColor(style.customActionSheetTitleColor());
        titleLabel->setText(title);
        listView->addSubview(titleLabel);
    }

    // The dimming is laid over the window before the body, so that it ends up beneath it.
    initBackground();
    contentView_->setAlpha(0);
    // Four options with a confirm bar make a panel of 170 + 40 = 210 and a body of 210 + 10 + 40 +
    // 10 = 270, the last 10 being the gap under the cancel bar.
    contentView_->setFrame(
        QRectF(kBodyLeft, kBodyHiddenTop, kWidth, panelHeight + kCancelGap + kBarHeight + kCancelGap));
    // Unlike the dimming's alpha, hiding keeps both parts from taking touches until shown.
    contentView_->setHidden(true);
    if (Window* window = Window::mainWindow()) {
        window->addOverlay(contentView_, closeAtOnce());
    }
}

std::function<void()> CustomActionSheet::closeAtOnce() {
    // Either part closes the whole sheet, reporting nothing, when the window returns to its root.
    return guarded(this, [this] { hide(false); });
}

CustomActionSheet::~CustomActionSheet() {
    // The two parts are laid over the window and are not subviews of the sheet, so they are
    // deleted here by name for a sheet that is destroyed without having been hidden.
    delete contentView_;
    delete backGroundView_;
}

void CustomActionSheet::buildOptions(const QStringList& titles, const QStringList& values) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    top_ = kFirstRowTop;
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new ValueButton(optionFrame(index, top_));
        button->setTitle(" " + titles.at(index));
        button->setTitleColor(style.customActionSheetListBtnTextColor());
        button->setTitleColor(style.fontShallowColor(), Control::Disabled);
        // Disabled and selected together is a state of its own, so it gets the same pale colour
        // explicitly.
        button->setTitleColor(style.fontShallowColor(), Control::Disabled | Control::Selected);
        button->titleLabel()->setFont(style.customActionSheetListBtnFont());
        button->setImage(Image::named(QStringLiteral("weixuan")));
        button->setImage(Image::named(QStringLiteral("xuanze")), Control::Selected);
        button->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
        // Values pair with titles by index; where the values list is shorter, the remaining
        // options have no value.
        button->setValue(index < values.size() ? std::optional<QString>(values.at(index)) : std::nullopt);
        button->setTag(kFirstOptionTag + index);
        button->setSelected(selectedButtons_.contains(index));
        connect(button, &Control::touchUpInside, this, [this, button] { buttonPressed(button); });
        contentView_->addSubview(button);
        buttons_.append(button);
        // The next row begins only after an odd index, when both columns are filled. With an odd
        // number of titles top_ stays at the last row's own top.
        if (index % 2 == 1) {
            top_ += kRowStep;
        }
    }
}

double CustomActionSheet::addConfirm(View* panel, double listHeight) {
    // Without a confirm handler there is no bar, and the panel ends where the list ends. Otherwise
    // the returned height includes the bar, and addCancel() places its own bar below that.
    if (!buttonConfirmActionHandler_) {
        return listHeight;
    }
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    auto* line = new View(QRectF(0, listHeight - 1, kWidth, 0.5));
    line->setBackgroundColor(style.tableViewCellLineColor());
    contentView_->addSubview(line);
    Button* confirm = barButton(QRectF(0, listHeight, kWidth, kBarHeight), QStringLiteral("确定"),
                                style.customActionSheetBtnOKTextColor());
    connect(confirm, &Control::touchUpInside, this, [this, confirm] { onConfirm(confirm); });
    wirePressedLook(confirm, &CustomActionSheet::onConfirmDown, &CustomActionSheet::onConfirmUp);
    panel->addSubview(confirm);
    return listHeight + kBarHeight;
}

void CustomActionSheet::addCancel(double panelHeight) {
    const QRectF frame(0, panelHeight + kCancelGap, kWidth, kBarHeight);
    // A separate view behind the clear button carries kPanelAlpha, so the translucency does not
    // reach the button's title.
    View* background = sheetBackground(frame);
    background->setCornerRadius(kCornerRadius);
    contentView_->addSubview(background);
    Button* cancel = barButton(frame, QStringLiteral("取消"),
                               KQFlatSettings::sharedInstance().customActionSheetBtnNOTextColor());
    cancel->setCornerRadius(kCornerRadius);
    connect(cancel, &Control::touchUpInside, this, &CustomActionSheet::onBtnCancel);
    wirePressedLook(cancel, &CustomActionSheet::onCancelDown, &CustomActionSheet::onCancelUp);
    contentView_->addSubview(cancel);
}

void CustomActionSheet::initBackground() {
    Window* window = Window::mainWindow();
    // Without a main window the dimming takes the screen's size and is not laid over anything;
    // showInView() then returns before showing anything.
    backGroundView_ = new Button(window ? window->bounds() : Screen::bounds());
    backGroundView_->setBackgroundColor(
        KQFlatSettings::sharedInstance().customActionSheetMaskBackGroudColor());
    backGroundView_->setAlpha(0);
    backGroundView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    backGroundView_->setHidden(true);
    connect(backGroundView_, &Control::touchUpInside, this, &CustomActionSheet::backGroundCloseSelectView);
    if (window) {
        window->addOverlay(backGroundView_, closeAtOnce());
    }
}

void CustomActionSheet::showInView(View* view) {
    if (view) {
        // Only the sheet object itself goes into `view`; what the user sees lies over the main
        // window.
        view->addSubview(this);
    }
    Window* window = Window::mainWindow();
    // True if the sheet was built without a main window or if its body has since been taken off
    // it; there is nothing to slide in then.
    if (!window || contentView_->superview() != window) {
        return;
    }
    // Above whatever was laid over the window since the sheet was built.
    window->addOverlay(backGroundView_);
    window->addOverlay(contentView_);
    backGroundView_->setHidden(false);
    contentView_->setHidden(false);
    Animator::animate(kSeconds, [this] {
        QRectF frame = contentView_->frame();
        // The body's bottom meets the screen's bottom: a body 270 high on a screen 800 high stops
        // at a top of 530.
        frame.moveTop(Screen::height() - frame.height());
        contentView_->setFrame(frame);
        contentView_->setAlpha(1);
        backGroundView_->setAlpha(kDimmedAlpha);
    });
}

void CustomActionSheet::hide() {
    hide(true);
}

void CustomActionSheet::hide(bool animated) {
    // The flag is never cleared, so a second request to close, such as a tap during the slide out,
    // neither restarts the animation nor deletes anything twice.
    if (hiding_) {
        return;
    }
    hiding_ = true;
    Animator::animate(
        animated ? kSeconds : 0,
        [this] {
            // A part may be gone before the sheet closes, so each is checked before use, here and
            // in the completion.
            if (contentView_) {
                QRectF frame = contentView_->frame();
                frame.moveTop(kBodyHiddenTop);
                contentView_->setFrame(frame);
                contentView_->setAlpha(0.5);
            }
            if (backGroundView_) {
                backGroundView_->setAlpha(0);
            }
        },
        guarded(this, [this](bool) {
            for (View* part : {static_cast<View*>(contentView_), static_cast<View*>(backGroundView_)}) {
                if (part) {
                    part->setHidden(true);
                    part->removeFromSuperview();
                    // Deletion is deferred because closing can start inside a button's own
                    // touchUpInside: slots connected after it, such as onConfirmUp(), still use
                    // that button.
                    part->deleteLater();
                }
            }
            removeFromSuperview();
            deleteLater();
        }));
}

void CustomActionSheet::disableButtonOfIndex(int index) {
    // An index outside the options is ignored.
    if (index >= 0 && index < buttons_.size()) {
        buttons_.at(index)->setEnabled(false);
    }
}

void CustomActionSheet::changeStateWithItems(const QStringList& items) {
    // An empty list leaves the options as they are; otherwise each button gets the whole list and
    // settles its own state.
    if (items.isEmpty()) {
        return;
    }
    for (ValueButton* button : std::as_const(buttons_)) {
        button->changeStateWithValues(items);
    }
}

void CustomActionSheet::buttonPressed(ValueButton* button) {
    if (hiding_) {
        return;
    }
    const int index = button->tag() - kFirstOptionTag;
    // removeAll() returns how many entries it removed, so above zero means that the option was
    // selected. From {0, 2} a tap on 2 gives {0}, and a tap on 1 then gives {0, 1}. New indexes go
    // to the end, so the list follows the order of tapping and is not sorted.
    if (selectedButtons_.removeAll(index) > 0) {
        button->setSelected(false);
    } else {
        selectedButtons_.append(index);
        button->setSelected(true);
    }
    // With a press handler the first tap reports its index and closes the sheet. Without one the
    // sheet stays open and taps only toggle options until it is confirmed or cancelled.
    if (buttonPressActionHandler_) {
        buttonPressActionHandler_(index);
        hide();
    }
}

void CustomActionSheet::onConfirm(Button* confirm) {
    if (hiding_) {
        return;
    }
    if (buttonConfirmActionHandler_) {
        // The handler runs before hide(), so the selection and the button it receives still exist.
        buttonConfirmActionHandler_(selectedButtons_, confirm);
    }
    hide();
}

void CustomActionSheet::onBtnCancel() {
    if (hiding_) {
        return;
    }
    // hide() deletes the sheet only later, through deleteLater(), so buttonCancel_ can still be
    // read afterwards. By the time the handler runs, hiding_ is set and further taps are ignored.
    hide();
    if (buttonCancel_) {
        buttonCancel_();
    }
}

void CustomActionSheet::backGroundCloseSelectView() {
    // A tap on the dimming counts as a cancel and calls the cancel handler, unlike closeAtOnce(),
    // which calls none.
    onBtnCancel();
}

void CustomActionSheet::wirePressedLook(Button* button, void (CustomActionSheet::*down)(Button*),
                                        void (CustomActionSheet::*up)(Button*)) {
    // The pressed look follows the finger: on when it goes down or slides back in, off when it
    // slides out, lifts or the touch is cancelled. Each signal that ends a touch has to be
    // connected, or the button would stay highlighted.
    const auto pressed = [this, button, down] { (this->*down)(button); };
    const auto released = [this, button, up] { (this->*up)(button); };
    connect(button, &Control::touchDown, this, pressed);
    connect(button, &Control::touchDragEnter, this, pressed);
    connect(button, &Control::touchDragExit, this, released);
    connect(button, &Control::touchUpInside, this, released);
    connect(button, &Control::touchUpOutside, this, released);
    connect(button, &Control::touchCancel, this, released);
}

void CustomActionSheet::onConfirmDown(Button* confirm) {
    showPressed(confirm, true);
}

void CustomActionSheet::onConfirmUp(Button* confirm) {
    showPressed(confirm, false);
}

void CustomActionSheet::onCancelDown(Button* cancel) {
    showPressed(cancel, true);
}

void CustomActionSheet::onCancelUp(Button* cancel) {
    showPressed(cancel, false);
}
