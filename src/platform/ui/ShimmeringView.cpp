#include "platform/ui/ShimmeringView.h"

void ShimmeringView::setContentView(View* content) {
    if (contentView_ == content) {
        return;
    }
    if (contentView_) {
        contentView_->removeFromSuperview();
        contentView_->deleteLater();
    }
    contentView_ = content;
    if (content) {
        addSubview(content);
        setNeedsLayout();
    }
}

void ShimmeringView::layoutSubviews() {
    if (contentView_) {
        contentView_->setFrame(bounds());
    }
    View::layoutSubviews();
}
