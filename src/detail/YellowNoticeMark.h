#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class Button;
class View;

// The yellow mark beside a bubble whose record still waits in the device's upload queue: a
// button without an action, at the picture's own size, placed in the bubble view's
// coordinates but outside its bounds. A view shows nothing outside its own rectangle, so
// while the bubble view lies in a superview (its row) the mark is shown there, beside it;
// it goes with the bubble view.
class YellowNoticeMark : public QObject {
    Q_OBJECT
public:
    explicit YellowNoticeMark(View* bubbleView);
    ~YellowNoticeMark() override;

    Button* button() const { return button_; }

    // Shows the mark with its right edge at `rightEdge` and its middle at half `bubbleHeight`,
    // in the bubble view's coordinates, or hides it.
    void place(bool shown, double rightEdge, double bubbleHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    QPointer<View> view_;
    QPointer<Button> button_;
    QRectF frame_; // in the bubble view's coordinates
    bool shown_ = false;
};
