#pragma once

#include "platform/ui/Image.h"

#include <QColor>

class Button;

// The call, instant-enquiry and price-enquiry buttons, bordered or filled, built from
// stretchable pictures; each look sets title, pictures, colours, the small font and insets.
namespace PriceButtonStyle {

Image normalBorderImage();
Image highLightedBorderImage();
Image normalBgImage();
Image highLightedBgImage();
Image disableBgImage();

// "400电话" when `is400`, else "拨打电话"; the 24-hour telephone picture when `is24`.
void initBorderTelBtnStyleIs24(Button& button, bool is24, bool is400);
void initBorderIMBtnStyle(Button& button);
void initBorderOrderBtnStyle(Button& button);
void initBgTelBtnStyleIs24(Button& button, bool is24, bool is400);
void initBgOrderBtnStyle(Button& button);
void initBgIMBtnStyle(Button& button);

// Each given picture for its state (normal, highlighted, disabled); a null one leaves that
// state alone.
void setNormalImage(Button& button, const Image& normal, const Image& highLightedImage, const Image& disableImage,
                    const Image& normalBg, const Image& highLightedBg, const Image& disableBg);
// The same for the title colours; an invalid colour leaves that state alone.
void setTitleNormalColor(Button& button, const QColor& normal, const QColor& highLightedColor,
                         const QColor& disableColor);

} // namespace PriceButtonStyle
