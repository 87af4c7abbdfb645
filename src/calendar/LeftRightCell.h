#pragma once

#include "platform/ui/View.h"

class LeftRightView;

// A page of the day strip: it holds one strip page view and does nothing else.
class LeftRightCell : public View {
    Q_OBJECT
public:
    explicit LeftRightCell(LeftRightView* leftRightView);

    LeftRightView* leftRightView() const { return leftRightView_; }

private:
    LeftRightView* leftRightView_;
};
