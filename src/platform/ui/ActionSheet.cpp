#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kMargin = 8;
constexpr double kTitleHeight = 44;
// Colours of this sheet alone.
const QColor kDestructive(255, 59, 48);
const QColor kTitleColor(143, 143, 143);

} // namespace

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), mainGroup_(new View), cancelGroup_(new View), titleLabel_(new Label) {
    for (View* group : {mainGroup_, cancelGroup_}) {
        group->setBackgroundColor(PanelColor);
        group->setCornerRadius(4);
        group->setClipsToBounds(true);
    }
    if (!destructiveButtonTitle.isEmpty()) {
        destructiveIndex_ = addTitle(destructiveButtonTitle);
    }
    for (const QString& other : otherButtonTitles) {
        addTitle(other);
    }
    if (!cancelButtonTitle.isEmpty()) {
        setCancelButtonIndex(addTitle(cancelButtonTitle));
    }
    addSubview(mainGroup_);
    addSubview(cancelGroup_);
    cancelGroup_->setHidden(cancelButtonIndex() < 0);
    titleLabel_->setFont(Font::systemFontOfSize(Font::SmallSize));
    titleLabel_->setTextColor(kTitleColor);
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setText(title);
    titleLabel_->setHidden(title.isEmpty());
    mainGroup_->addSubview(titleLabel_);
}

void ActionSheet::showInView(View* view) {
    makeButtons([this](Button* button, int index) {
        const bool cancel = index == cancelButtonIndex();
        if (index == destructiveIndex_) {
            button->setTitleColor(kDestructive);
        }
        button->titleLabel()->setFont(cancel ? Font::boldSystemFontOfSize(20) : Font::systemFontOfSize(20));
        if (cancel) {
            cancelGroup_->addSubview(button);
            return;
        }
        separators_.append(addSeparator(mainGroup_));
        mainGroup_->addSubview(button);
    });
    present(view ? qobject_cast<Window*>(view->window()) : nullptr);
}

void ActionSheet::layoutSubviews() {
    const double width = bounds().width() - 2 * kMargin;
    double y = 0;
    if (!title_.isEmpty()) {
        titleLabel_->setFrame(QRectF(0, 0, width, kTitleHeight));
        y = kTitleHeight;
    }
    int line = 0;
    for (int index = 0; index < numberOfButtons(); ++index) {
        Button* button = buttonAtIndex(index);
        if (!button) {
            continue;
        }
        if (index == cancelButtonIndex()) {
            button->setFrame(QRectF(0, 0, width, ButtonHeight));
            continue;
        }
        if (View* separator = separators_.value(line++)) {
            separator->setFrame(QRectF(0, y, width, 0.5));
            separator->setHidden(y == 0);
        }
        button->setFrame(QRectF(0, y, width, ButtonHeight));
        y += ButtonHeight;
    }
    mainGroup_->setFrame(restingFrame(mainGroup_));
    cancelGroup_->setFrame(restingFrame(cancelGroup_));
}

void ActionSheet::animateIn() {
    for (View* group : {mainGroup_, cancelGroup_}) {
        group->setFrame(restingFrame(group));
    }
}

void ActionSheet::animateOut() {
    for (View* group : {mainGroup_, cancelGroup_}) {
        group->setFrame(restingFrame(group).translated(0, bounds().height()));
    }
}

QRectF ActionSheet::restingFrame(View* group) const {
    const double width = bounds().width() - 2 * kMargin;
    const bool hasCancel = cancelButtonIndex() >= 0;
    const double cancelTop = bounds().height() - kMargin - ButtonHeight;
    if (group == cancelGroup_) {
        return QRectF(kMargin, cancelTop, width, ButtonHeight);
    }
    const int others = numberOfButtons() - (hasCancel ? 1 : 0);
    const double height = (title_.isEmpty() ? 0 : kTitleHeight) + others * ButtonHeight;
    const double bottom = hasCancel ? cancelTop - kMargin : bounds().height() - kMargin;
    return QRectF(kMargin, bottom - height, width, height);
}
