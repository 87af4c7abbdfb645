#include "platform/ui/TapGestureRecognizer.h"

#include "platform/ui/View.h"

#include <QLineF>

namespace {

constexpr double kAllowableMovement = 10;

} // namespace

TapGestureRecognizer* TapGestureRecognizer::addPassingThrough(View* view, QObject* context,
                                                             std::function<void()> action) {
    auto* tap = new TapGestureRecognizer;
    tap->setCancelsTouchesInView(false);
    connect(tap, &GestureRecognizer::action, context, std::move(action));
    view->addGestureRecognizer(tap);
    return tap;
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    if (QLineF(firstTouch().globalPosition, touch.globalPosition).length() > kAllowableMovement) {
        fail();
    }
}

void TapGestureRecognizer::touchEnded(const Touch&) { recognize(); }
