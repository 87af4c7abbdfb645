#include "platform/ui/TapGestureRecognizer.h"

#include <QLineF>

namespace {

constexpr double kAllowableMovement = 10;

} // namespace

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    if (QLineF(firstTouch().globalPosition, touch.globalPosition).length() > kAllowableMovement) {
        fail();
    }
}

void TapGestureRecognizer::touchEnded(const Touch&) { recognize(); }
