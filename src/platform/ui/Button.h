#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/Image.h"

#include <QHash>

class ImageView;
class Label;

// A button with a title, an image and a background image per state (normal, highlighted,
// disabled, selected, and their mixes); a state without its own value shows the normal one.
// Image and title sit side by side, centred as a group inside the content insets, each moved
// by its own insets.
class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom, const QRectF& frame = QRectF());
    explicit Button(const QRectF& frame) : Button(Type::Custom, frame) {}

    Type buttonType() const { return type_; }

    void setTitle(const QString& title, States state = Normal);
    QString titleForState(States state) const;
    QString currentTitle() const;
    void setTitleColor(const QColor& color, States state = Normal);
    QColor titleColorForState(States state) const;
    void setImage(const Image& image, States state = Normal);
    Image imageForState(States state) const;
    Image currentImage() const;
    void setBackgroundImage(const Image& image, States state = Normal);
    Image backgroundImageForState(States state) const;

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    // Darkens the image while pressed when there is no highlighted image (on by default).
    void setAdjustsImageWhenHighlighted(bool adjusts);

    Label* titleLabel() const { return titleLabel_; }
    ImageView* imageView() const { return imageView_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void stateDidChange() override;
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    template <typename T> T lookup(const QHash<int, T>& values, States state) const;
    void refresh();

    Type type_;
    QHash<int, QString> titles_;
    QHash<int, QColor> titleColors_;
    QHash<int, Image> images_;
    QHash<int, Image> backgroundImages_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    Label* titleLabel_;
    ImageView* imageView_;
};
