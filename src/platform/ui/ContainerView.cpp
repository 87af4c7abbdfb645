#include "platform/ui/ContainerView.h"

ContainerView::ContainerView(std::function<void()> layout) : layout_(std::move(layout)) {}

void ContainerView::layoutSubviews() {
    if (layout_) {
        layout_();
    }
}
