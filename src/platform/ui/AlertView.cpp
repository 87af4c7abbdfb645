#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kPanelWidth = 270;
constexpr double kPadding = 20;

} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                     const QStringList& otherButtonTitles)
    : title_(title), message_(message), panel_(new View), titleLabel_(new Label), messageLabel_(new Label) {
    if (!cancelButtonTitle.isEmpty()) {
        setCancelButtonIndex(addTitle(cancelButtonTitle));
    }
    for (const QString& other : otherButtonTitles) {
        addTitle(other);
    }
    panel_->setBackgroundColor(PanelColor);
    panel_->setCornerRadius(7);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    titleLabel_->setFont(Font::boldSystemFontOfSize(Font::StandardSize));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title);
    panel_->addSubview(titleLabel_);
    messageLabel_->setFont(Font::systemFontOfSize(Font::SmallSize));
    messageLabel_->setTextAlignment(Qt::AlignCenter);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message);
    panel_->addSubview(messageLabel_);
}

int AlertView::addButtonWithTitle(const QString& title) { return addTitle(title); }

void AlertView::show() {
    makeButtons([this](Button* button, int index) {
        const bool cancel = index == cancelButtonIndex();
        button->titleLabel()->setFont(cancel ? Font::boldSystemFontOfSize(Font::StandardSize)
                                             : Font::systemFontOfSize(Font::StandardSize));
        panel_->addSubview(button);
    });
    for (int line = 0; line < numberOfButtons(); ++line) {
        separators_.append(addSeparator(panel_));
    }
    present();
}

void AlertView::layoutSubviews() {
    const double textWidth = kPanelWidth - 2 * kPadding;
    double y = kPadding;
    for (Label* label : {titleLabel_, messageLabel_}) {
        if (label->text().isEmpty()) {
            continue;
        }
        const double height = label->sizeThatFits(QSizeF(textWidth, 0)).height();
        label->setFrame(QRectF(kPadding, y, textWidth, height));
        y += height + 4;
    }
    y += kPadding - 4;
    const QList<int> order = displayOrder();
    const bool sideBySide = order.size() == 2;
    for (int position = 0; position < order.size(); ++position) {
        Button* button = buttonAtIndex(order.at(position));
        View* separator = separators_.value(position);
        if (sideBySide) {
            const double half = kPanelWidth / 2;
            button->setFrame(QRectF(half * position, y, half, ButtonHeight));
            if (separator) {
                separator->setFrame(position == 0 ? QRectF(0, y, kPanelWidth, 0.5)
                                                  : QRectF(half, y, 0.5, ButtonHeight));
            }
            continue;
        }
        const double top = y + position * ButtonHeight;
        button->setFrame(QRectF(0, top, kPanelWidth, ButtonHeight));
        if (separator) {
            separator->setFrame(QRectF(0, top, kPanelWidth, 0.5));
        }
    }
    const double buttonsHeight = order.isEmpty() ? 0 : (sideBySide ? 1 : order.size()) * ButtonHeight;
    const double height = y + buttonsHeight;
    panel_->setFrame(QRectF((bounds().width() - kPanelWidth) / 2, (bounds().height() - height) / 2, kPanelWidth, height));
}

QList<int> AlertView::displayOrder() const {
    QList<int> order;
    for (int index = 0; index < numberOfButtons(); ++index) {
        if (index != cancelButtonIndex()) {
            order.append(index);
        }
    }
    if (cancelButtonIndex() >= 0) {
        if (order.size() == 1) {
            order.prepend(cancelButtonIndex());
        } else {
            order.append(cancelButtonIndex());
        }
    }
    return order;
}
