/*
 * Turns a choice of button look into calls on the button. Each init...Style function picks a title
 * and picture names, bordered() or filled() expands them into a PriceLook, and init() applies it
 * through setNormalImage() and setTitleNormalColor(). Those two setters skip whatever is null or
 * invalid, so a look overwrites only the states it fills in; a button styled a second time keeps
 * the earlier look's disabled picture, background or title colour where the new look gives none.
 * Colours and the font come from the shared KQFlatSettings.
 */
#include "kit/style/PriceButtonStyle.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

namespace {

constexpr double kStretchCap = 10;

// One ready-made look: title, pictures and background pictures and title colours for the
// normal, highlighted and disabled states (empty names and invalid colours leave a state alone).
struct PriceLook {
    // bordered() and filled() fill these fields by position. Neighbouring fields share a type, so
    // swapping two of them would still compile and would show a picture or colour in the wrong
    // state.
    QString title;
    QString image;
    QString highlightedImage;
    QString disabledImage;
    Image background;
    Image highlightedBackground;
    Image disabledBackground;
    QColor titleColor;
    QColor highlightedTitleColor;
    QColor disabledTitleColor;
};

const KQFlatSettings& style() { return KQFlatSettings::sharedInstance(); }

Image stretchableNamed(const QString& name) { return Image::named(name).stretchable(kStretchCap, kStretchCap); }

// An empty name gives a null picture without a lookup, which setNormalImage() then takes as "leave
// this state alone".
Image namedOrNone(const QString& name) { return name.isEmpty() ? Image() : Image::named(name); }

QString telTitle(bool is400) { return is400 ? QStringLiteral("400电话") : QStringLiteral("拨打电话"); }

void init(Button& button, const PriceLook& look) {
    button.setTitle(look.title);
    PriceButtonStyle::setNormalImage(button, namedOrNone(look.image), namedOrNone(look.highlightedImage),
                                     namedOrNone(look.disabledImage), look.background, look.highlightedBackground,
                                     look.disabledBackground);
    PriceButtonStyle::setTitleNormalColor(button, look.titleColor, look.highlightedTitleColor, look.disabledTitleColor);
    // The font is set on the label itself, so it is the same in every state, unlike the title
    // colours.
    button.titleLabel()->setFont(style().lbSubFont());
    // The insets have opposite signs, -2 for the picture and 4 for the title, to move the two
    // apart.
    button.setImageEdgeInsets({0, -2, 0, 0});
    button.setTitleEdgeInsets({0, 4, 0, 0});
}

// The bordered looks: grey title, light while pressed.
PriceLook bordered(const QString& title, const QString& image, const QString& highlightedImage) {
    // Nothing is given for the disabled state: no picture, no background and an invalid title
    // colour. A caller that wants one changes the returned look before passing it to init().
    return {title,
            image,
            highlightedImage,
            QString(),
            PriceButtonStyle::normalBorderImage(),
            PriceButtonStyle::highLightedBorderImage(),
            Image(),
            style().buttonLightTextColorForStateNormal(),
            style().buttonLightBackgroundColorForStateHighlighted(),
            QColor()};
}

// The filled looks: a white title on the coloured background, one picture for both states.
PriceLook filled(const QString& title, const QString& image) {
    // The same colour goes to the normal and highlighted states, so pressing a filled button
    // changes only its background.
    const QColor white = style().buttonLightTextColorForStateSelected();
    return {title, image, image, QString(), PriceButtonStyle::normalBgImage(), PriceButtonStyle::highLightedBgImage(),
            Image(), white, white, QColor()};
}

} // namespace

namespace PriceButtonStyle {

Image normalBorderImage() { return stretchableNamed(QStringLiteral("n_btn_border")); }
Image highLightedBorderImage() { return stretchableNamed(QStringLiteral("h_btn_border")); }
Image normalBgImage() { return stretchableNamed(QStringLiteral("n_btn_bg")); }
Image highLightedBgImage() { return stretchableNamed(QStringLiteral("h_btn_bg")); }
Image disableBgImage() { return stretchableNamed(QStringLiteral("d_btn_bg")); }

void initBorderTelBtnStyleIs24(Button& button, bool is24, bool is400) {
    // The two flags are independent: `is400` chooses only the title, `is24` only the pictures.
    // With is24 true and is400 false the button reads "拨打电话" and uses n_btn_tel24 and h_btn_tel24.
    init(button, bordered(telTitle(is400), is24 ? QStringLiteral("n_btn_tel24") : QStringLiteral("n_btn_tel"),
                          is24 ? QStringLiteral("h_btn_tel24") : QStringLiteral("h_btn_tel")));
}

void initBorderIMBtnStyle(Button& button) {
    PriceLook look = bordered(QStringLiteral("即时询价"), QStringLiteral("n_btn_im"), QStringLiteral("h_btn_im"));
    // The disabled picture and title colour are added to the look before init() applies it. The
    // disabled background stays null, so that state gets none of its own here.
    look.disabledImage = QStringLiteral("d_btn_im2");
    look.disabledTitleColor = style().buttonLightBackgroundColorForStateDisable();
    init(button, look);
}

void initBorderOrderBtnStyle(Button& button) {
    init(button, bordered(QStringLiteral("询问底价"), QStringLiteral("n_btn_order"), QStringLiteral("h_btn_order")));
}

void initBgTelBtnStyleIs24(Button& button, bool is24, bool is400) {
    // The filled looks use the "d_btn_" pictures for their normal and highlighted states, so the
    // prefix does not mean that the button is disabled.
    init(button, filled(telTitle(is400), is24 ? QStringLiteral("d_btn_tel24") : QStringLiteral("d_btn_tel")));
}

void initBgOrderBtnStyle(Button& button) { init(button, filled(QStringLiteral("询问底价"), QStringLiteral("d_btn_order"))); }

void initBgIMBtnStyle(Button& button) {
    PriceLook look = filled(QStringLiteral("即时询价"), QStringLiteral("d_btn_im"));
    // The disabled state repeats the normal picture and differs by its background; its title
    // colour stays invalid and is therefore not set.
    look.disabledImage = look.image;
    look.disabledBackground = disableBgImage();
    init(button, look);
}

void setNormalImage(Button& button, const Image& normal, const Image& highLightedImage, const Image& disableImage,
                    const Image& normalBg, const Image& highLightedBg, const Image& disableBg) {
    // The table holds pointers to the caller's pictures, which avoids copying them and is sound
    // because it does not outlive this call.
    const std::pair<Control::States, const Image*> images[] = {
        {Control::Normal, &normal}, {Control::Highlighted, &highLightedImage}, {Control::Disabled, &disableImage}};
    const std::pair<Control::States, const Image*> backgrounds[] = {
        {Control::Normal, &normalBg}, {Control::Highlighted, &highLightedBg}, {Control::Disabled, &disableBg}};
    for (const auto& [state, image] : images) {
        // Null means "not given", so this function can replace a picture but cannot remove one
        // that the button already has.
        if (!image->isNull()) {
            button.setImage(*image, state);
        }
    }
    for (const auto& [state, image] : backgrounds) {
        if (!image->isNull()) {
            button.setBackgroundImage(*image, state);
        }
    }
}

void setTitleNormalColor(Button& button, const QColor& normal, const QColor& highLightedColor,
                         const QColor& disableColor) {
    const std::pair<Control::States, QColor> colors[] = {
        {Control::Normal, normal}, {Control::Highlighted, highLightedColor}, {Control::Disabled, disableColor}};
    for (const auto& [state, color] : colors) {
        // A default-constructed QColor is invalid and is skipped, whereas Qt::transparent is a
        // valid colour and would be set.
        if (color.isValid()) {
            button.setTitleColor(color, state);
        }
    }
}

} // namespace PriceButtonStyle
