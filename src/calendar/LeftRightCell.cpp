#include "calendar/LeftRightCell.h"

#include "calendar/LeftRightView.h"

LeftRightCell::LeftRightCell(LeftRightView* leftRightView) : leftRightView_(leftRightView) {
    addSubview(leftRightView_);
}
