#include "platform/ui/Button.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>

#include <cmath>

namespace {


// Places an element of `size` inside `area` (the content rectangle less the element's own
// insets), as part of a group `groupWidth` wide whose left edge it is `offsetInGroup` from.
QRectF placeInGroup(const QRectF& area, const QSizeF& size, double groupWidth, double offsetInGroup,
                    Control::HorizontalAlignment alignment) {
    double x = 0;
    switch (alignment) {
    case Control::HorizontalAlignment::Left:
        x = area.left() + offsetInGroup;
        break;
    case Control::HorizontalAlignment::Right:
        x = area.right() - groupWidth + offsetInGroup;
        break;
    case Control::HorizontalAlignment::Center:
    case Control::HorizontalAlignment::Fill:
        x = area.center().x() - groupWidth / 2 + offsetInGroup;
        if (size.width() <= area.width()) {
            x = std::clamp(x, area.left(), area.right() - size.width());
        }
        break;
    }
    const double y = area.center().y() - size.height() / 2;
    return QRectF(QPointF(x, y), size);
}

} // namespace

Button::Button(Type type, const QRectF& frame)
    : Control(frame), type_(type), titleLabel_(new Label), imageView_(new ImageView) {
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleColors_.insert(Normal, type == Type::System ? SystemColor::systemBlue() : QColor(Qt::white));
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

void Button::setTitle(const QString& title, States state) {
    titles_.insert(int(state), title);
    refresh();
}

QString Button::titleForState(States state) const { return lookup(titles_, state); }

QString Button::currentTitle() const { return titleForState(state()); }

void Button::setTitleColor(const QColor& color, States state) {
    titleColors_.insert(int(state), color);
    refresh();
}

QColor Button::titleColorForState(States state) const { return lookup(titleColors_, state); }

void Button::setImage(const Image& image, States state) {
    images_.insert(int(state), image);
    refresh();
}

Image Button::imageForState(States state) const { return lookup(images_, state); }

Image Button::currentImage() const { return imageForState(state()); }

void Button::setBackgroundImage(const Image& image, States state) {
    backgroundImages_.insert(int(state), image);
    refresh();
}

Image Button::backgroundImageForState(States state) const { return lookup(backgroundImages_, state); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    update();
}

QSizeF Button::sizeThatFits(const QSizeF&) const {
    const QSizeF image = currentImage().size();
    const QSizeF title = currentTitle().isEmpty() ? QSizeF() : Font::lineSize(titleLabel_->font(), currentTitle());
    return QSizeF(std::ceil(image.width() + title.width() + contentInsets_.left + contentInsets_.right),
                  std::ceil(std::max(image.height(), title.height()) + contentInsets_.top + contentInsets_.bottom));
}

void Button::stateDidChange() {
    refresh();
    Control::stateDidChange();
}

void Button::layoutSubviews() {
    const QRectF content = contentInsets_.inset(bounds());
    const QSizeF imageSize = imageView_->image().isNull() ? QSizeF() : imageView_->image().size();
    const QString title = titleLabel_->text();
    QSizeF titleSize = title.isEmpty() ? QSizeF() : Font::lineSize(titleLabel_->font(), title);
    titleSize.setWidth(std::ceil(titleSize.width()));
    const QRectF titleArea = titleInsets_.inset(content);
    titleSize.setWidth(std::min(titleSize.width(), std::max(0.0, titleArea.width())));
    const double groupWidth = imageSize.width() + titleSize.width();
    const HorizontalAlignment alignment = contentHorizontalAlignment();
    imageView_->setFrame(placeInGroup(imageInsets_.inset(content), imageSize, groupWidth, 0, alignment));
    titleLabel_->setFrame(placeInGroup(titleArea, titleSize, groupWidth, imageSize.width(), alignment));
}

void Button::draw(QPainter& painter) {
    const Image background = backgroundImageForState(state());
    if (!background.isNull()) {
        background.draw(painter, bounds());
    }
}

template <typename T> T Button::lookup(const QHash<int, T>& values, States state) const {
    if (auto found = values.constFind(int(state)); found != values.constEnd()) {
        return *found;
    }
    if (state.testFlag(Selected)) {
        if (auto found = values.constFind(int(Selected)); found != values.constEnd()) {
            return *found;
        }
    }
    return values.value(int(Normal));
}

void Button::refresh() {
    const States current = state();
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(titleColorForState(current));
    const Image image = currentImage();
    imageView_->setImage(image);
    const bool darken = current.testFlag(Highlighted) && adjustsImageWhenHighlighted_ &&
                        !images_.contains(int(current)) && type_ == Type::Custom;
    imageView_->setAlpha(darken ? 0.6 : 1.0);
    const bool fadeTitle = type_ == Type::System && current.testFlag(Highlighted);
    titleLabel_->setAlpha(fadeTitle ? 0.3 : 1.0);
    setNeedsLayout();
    update();
}
