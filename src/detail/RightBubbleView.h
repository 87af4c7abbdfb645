#pragma once

#include "kit/base/BaseView.h"

#include <initializer_list>

class Button;
class Label;
class YellowNoticeMark;

// The base of the timeline's record bubbles that stand at the right of their rows: the rounded
// bubble, the button under its text that takes its taps, and the yellow mark left of the
// bubble while the record waits for upload. A record kind puts its own labels on the button.
class RightBubbleView : public BaseView {
    Q_OBJECT
public:
    explicit RightBubbleView(const QRectF& frame = QRectF()) : BaseView(frame) {}

    Button* backButton() const { return backButton_; }
    Button* errorNotice() const { return errorNotice_; }

protected:
    // Makes the button and the mark; a kind calls it from its alloc_All.
    void allocBubble();
    // `labels` onto the button, then the button and the mark onto the bubble.
    void addBubbleSubviews(std::initializer_list<Label*> labels);
    // The bubble `size` big at the right of its row, in `color`.
    void placeBubble(const QSizeF& size, const QColor& color);
    void placeErrorMark(bool noUploaded);

    Button* backButton_ = nullptr;

private:
    YellowNoticeMark* errorNoticeMark_ = nullptr;
    Button* errorNotice_ = nullptr;
};
