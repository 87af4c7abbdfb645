#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kTitleHeight = 44;
const QColor kTint(0, 122, 255);
const QColor kDestructive(255, 59, 48);
const QColor kSeparator(219, 219, 223);

Image solid(const QColor& color) {
    QPixmap pixmap(1, 1);
    pixmap.fill(color);
    return Image(pixmap);
}

View* makeGroup() {
    auto* group = new View;
    group->setBackgroundColor(QColor(248, 248, 248));
    group->setCornerRadius(4);
    group->setClipsToBounds(true);
    return group;
}

} // namespace

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), mainGroup_(makeGroup()), cancelGroup_(makeGroup()), titleLabel_(new Label) {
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
    titleLabel_->setFont(Font::systemFontOfSize(13));
    titleLabel_->setTextColor(QColor(143, 143, 143));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setText(title);
    titleLabel_->setHidden(title.isEmpty());
    mainGroup_->addSubview(titleLabel_);
}

void ActionSheet::showInView(View* view) {
    makeButtons([this](Button* button, int index) {
        const bool cancel = index == cancelButtonIndex();
        button->setTitleColor(index == destructiveIndex_ ? kDestructive : kTint);
        button->titleLabel()->setFont(cancel ? Font::boldSystemFontOfSize(20) : Font::systemFontOfSize(20));
        button->setBackgroundImage(solid(QColor(230, 230, 230)), Control::Highlighted);
        if (cancel) {
            cancelGroup_->addSubview(button);
            return;
        }
        auto* separator = new View;
        separator->setBackgroundColor(kSeparator);
        mainGroup_->addSubview(separator);
        separators_.append(separator);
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
            button->setFrame(QRectF(0, 0, width, kButtonHeight));
            continue;
        }
        if (View* separator = separators_.value(line++)) {
            separator->setFrame(QRectF(0, y, width, 0.5));
            separator->setHidden(y == 0);
        }
        button->setFrame(QRectF(0, y, width, kButtonHeight));
        y += kButtonHeight;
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
    const double cancelTop = bounds().height() - kMargin - kButtonHeight;
    if (group == cancelGroup_) {
        return QRectF(kMargin, cancelTop, width, kButtonHeight);
    }
    const int others = numberOfButtons() - (hasCancel ? 1 : 0);
    const double height = (title_.isEmpty() ? 0 : kTitleHeight) + others * kButtonHeight;
    const double bottom = hasCancel ? cancelTop - kMargin : bounds().height() - kMargin;
    return QRectF(kMargin, bottom - height, width, height);
}
