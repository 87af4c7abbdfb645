/*
 * Gives buttons ready-made looks. Most style functions gather fonts and colours into a FlatLook
 * and hand it to apply, directly or through applyRounded; the others set named pictures. A button
 * has one background colour but a background picture per state, so colours that depend on the
 * state are painted into pictures. Those are drawn at the button's size at the time of the call,
 * so give the button its frame before styling it.
 */
#include "kit/style/Bootstrap.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

#include <QPainter>

#include <optional>
#include <utility>

namespace {

using StateColors = QList<std::pair<Control::States, QColor>>;
using StateImages = QList<std::pair<Control::States, QString>>;

constexpr double kCornerRadius = 4;
constexpr double kStretchCap = 10;

// A flat look: title font and colours, a background colour, and pictures of one colour
// over the whole button per state.
struct FlatLook {
    QFont font;
    StateColors titleColors;
    // When empty, the button keeps the background colour it already has.
    std::optional<QColor> background;
    // States not listed here get no picture from the look.
    StateColors backgroundFills;
};

const KQFlatSettings& style() { return KQFlatSettings::sharedInstance(); }

void setTitleColors(Button& button, const StateColors& colors) {
    for (const auto& [state, color] : colors) {
        button.setTitleColor(color, state);
    }
}

void apply(Button& button, const FlatLook& look) {
    button.titleLabel()->setFont(look.font);
    setTitleColors(button, look.titleColors);
    if (look.background) {
        button.setBackgroundColor(*look.background);
    }
    for (const auto& [state, color] : look.backgroundFills) {
        button.setBackgroundImage(Bootstrap::buttonImageFromColor(button, color), state);
    }
}

void applyRounded(Button& button, const FlatLook& look) {
    // The fill pictures are plain rectangles; without clipping, their square corners would cover
    // the rounded ones.
    button.setCornerRadius(kCornerRadius);
    button.setClipsToBounds(true);
    apply(button, look);
}

void setImages(Button& button, const StateImages& images) {
    for (const auto& [state, name] : images) {
        button.setImage(Image::named(name), state);
    }
}

} // namespace

namespace Bootstrap {

void bootstrapStyle(Button& button) {
    button.setBorderWidth(0.5);
    button.setCornerRadius(kCornerRadius);
    button.setClipsToBounds(true);
    button.setAdjustsImageWhenHighlighted(false);
    button.setTitleColor(Qt::white);
}

void defaultStyle(Button& button) {
    // Goes first, because apply then replaces the white title with the style's own text colour. It
    // also sets only the border's width; the colour follows at the end.
    bootstrapStyle(button);
    const QColor text = style().singleButtonTextColorForStateNormal();
    apply(button, {style().singleFont(),
                   {{Control::Normal, text}, {Control::Highlighted, text}},
                   style().singleButtonBackgroundColorForStateNormal(),
                   {{Control::Highlighted, style().singleButtonBackgroundColorForStateHighlighted()}}});
    button.setBorderColor(style().singleButtonBorderColor());
}

void carScreenStyle(Button& button) {
    const QColor text = style().singleButtonTextColorForStateNormal();
    // No background colour and no fills: all four states take their backgrounds from the named
    // pictures below.
    apply(button, {style().singleFont(),
                   {{Control::Normal, text},
                    {Control::Highlighted, text},
                    {Control::Selected, style().singleButtonTextColorForStateSelected()},
                    {Control::Disabled, style().singleButtonTextColorForStateDisable()}},
                   std::nullopt,
                   {}});
    button.setBackgroundImage(Image::named(QStringLiteral("n_btn_border")));
    button.setBackgroundImage(Image::named(QStringLiteral("d_btn_bg")), Control::Highlighted);
    // The caps keep 10 points at the edges unstretched, so only the middle grows to the button's
    // size.
    button.setBackgroundImage(Image::named(QStringLiteral("n_btn_bg")).stretchable(kStretchCap, kStretchCap),
                              Control::Selected);
    button.setBackgroundImage(Image::named(QStringLiteral("d_btn_line")), Control::Disabled);
}

void lightGrayStyle(Button& button) {
    applyRounded(button, {style().btnShallowFont(),
                          {{Control::Normal, style().buttonShallowTextColorForStateNormal()},
                           {Control::Highlighted, style().buttonShallowTextColorForStateHighlighted()}},
                          style().buttonShallowBackgroundColorForStateNormal(),
                          {{Control::Highlighted, style().buttonShallowBackgroundColorForStateHighlighted()}}});
}

void signBlueStyle(Button& button) {
    // One text colour serves both states, so a press shows only in the background.
    const QColor text = style().buttonSignTextColorForStateNormal();
    applyRounded(button, {style().btnSignFont(),
                          {{Control::Normal, text}, {Control::Highlighted, text}},
                          style().buttonSignBackgroundColorForStateNormal(),
                          {{Control::Highlighted, style().buttonSignBackgroundColorForStateHighlighted()}}});
}

void signBlueStyle2(Button& button) {
    // The same picture for both states keeps the button unchanged while pressed. Title, font and
    // background are left as they are.
    setImages(button, {{Control::Normal, QStringLiteral("iyishoucang")},
                       {Control::Highlighted, QStringLiteral("iyishoucang")}});
}

void lightBlueStyle(Button& button) {
    setImages(button, {{Control::Normal, QStringLiteral("ishoucang")},
                       {Control::Highlighted, QStringLiteral("ishoucang")}});
}

void goConstrastButtonStyle(Button& button) {
    const QColor green = style().buttonSignBackgroundColorForStateNormal();
    // Normal and highlighted look alike; only disabling the button changes its fill, while the
    // title stays white throughout.
    applyRounded(button, {style().smallSignFont(),
                          {{Control::Normal, Qt::white}, {Control::Disabled, Qt::white}},
                          std::nullopt,
                          {{Control::Normal, green},
                           {Control::Highlighted, green},
                           {Control::Disabled, style().buttonShallowBackgroundColorForStateNormal()}}});
}

Image buttonImageFromColor(const Button& button, const QColor& color) {
    // Rounded to whole points and never below 1 by 1, so a button without a frame still gets a
    // picture that can be drawn: 99.6 by 30.2 becomes 100 by 30, and 0 by 0 becomes 1 by 1.
    const QSize size = button.frame().size().toSize().expandedTo(QSize(1, 1));
    return Image::drawn(size, [&](QPainter& painter) { painter.fillRect(QRectF(QPointF(0, 0), size), color); });
}

void setImage(Button& button, const Image& image, const QString& withTitle, const QFont& font,
              Control::States forState, double space) {
    button.setTitle(withTitle, forState);
    button.setImage(image, forState);
    button.titleLabel()->setFont(font);
    // The title label's frame is read below, so the new title, picture and font must be laid out
    // first. With the label's right edge at 60 and a space of 5, the picture's inset becomes 65.
    button.layoutIfNeeded();
    // Title and picture belong to forState, but the insets are set for the whole button. Calls for
    // several states should therefore use titles and pictures of like size, as the last call's
    // insets stay.
    button.setTitleEdgeInsets({0, 0, 0, image.size().width()});
    button.setImageEdgeInsets({0, button.titleLabel()->frame().right() + space, 0, 0});
}

void setDownImage(Button& button, const Image& image, const QString& withTitle, const QFont& font,
                  Control::States forState) {
    // The title is measured from its font, not from the label, so no layout is needed beforehand.
    // A title 40 wide and 17 high gives the picture insets of 17 + 3 = 20 and -40.
    const QSizeF title = Font::lineSize(font, withTitle);
    button.setImageEdgeInsets({title.height() + 3, 0, 0, -title.width()});
    button.setImage(image, forState);
    button.setTitle(withTitle, forState);
    button.titleLabel()->setFont(font);
    button.titleLabel()->setBackgroundColor(Qt::transparent);
    button.setTitleEdgeInsets({0, 0, 0, image.size().width()});
}

} // namespace Bootstrap
