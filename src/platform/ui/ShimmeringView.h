#pragma once

#include "platform/ui/View.h"

// A view that shows one content view filling it, with a shimmer that can pass over the
// content. The app never turns the shimmer on, and this stand-in draws none: the content
// shows as it is.
class ShimmeringView : public View {
    Q_OBJECT
public:
    explicit ShimmeringView(const QRectF& frame = QRectF()) : View(frame) {}

    View* contentView() const { return contentView_; }
    // The view takes the content, replacing (and deleting) the previous one.
    void setContentView(View* content);

    bool isShimmering() const { return shimmering_; }
    void setShimmering(bool shimmering) { shimmering_ = shimmering; }

protected:
    void layoutSubviews() override;

private:
    QPointer<View> contentView_;
    bool shimmering_ = false;
};
