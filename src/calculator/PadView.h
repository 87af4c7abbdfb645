#pragma once

#include "calculator/ItemViewBase.h"

// Row type 6: a plain block of a given height and colour between rows.
class PadView : public ItemViewBase {
    Q_OBJECT
public:
    PadView();

    void updateHeight(double height);
    void updatePadColor(const QColor& color) { setBackgroundColor(color); }
};
