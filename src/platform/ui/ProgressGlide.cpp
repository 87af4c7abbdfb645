#include "platform/ui/ProgressGlide.h"

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

#include <algorithm>

void ProgressGlide::set(double progress, bool animated) {
    value_ = std::clamp(progress, 0.0, 1.0);
    auto move = [this] {
        Animator::change(owner_, "progress", shown_, value_, [this](const QVariant& value) {
            shown_ = value.toDouble();
            owner_->update();
        });
    };
    if (animated) {
        Animator::animate(seconds_, move);
    } else {
        move();
    }
}
