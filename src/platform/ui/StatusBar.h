#pragma once

#include "platform/ui/View.h"

// The strip at the top of the window with the time and the battery, drawn dark on light bars
// or light on dark ones. It takes no touches.
class StatusBar : public View {
    Q_OBJECT
public:
    enum class Style { Default, LightContent };

    StatusBar();

    Style style() const { return style_; }
    void setStyle(Style style);

protected:
    void draw(QPainter& painter) override;

private:
    Style style_ = Style::Default;
};
