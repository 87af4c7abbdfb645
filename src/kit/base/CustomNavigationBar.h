#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ViewController;

// A navigation bar drawn by a screen itself, in the style catalogue's bar colours and font: a
// centred title area 160 x 44 below the status bar (at the top before system 7), side areas
// left and right of it, a content area below it and a one-point border along the bottom.
class CustomNavigationBar : public View {
    Q_OBJECT
public:
    static constexpr int StatusStripTag = 11320;

    explicit CustomNavigationBar(const QRectF& frame);

    Label* lbTitle() const { return lbTitle_; }
    // Kept for the screen; the bar shows lbTitle's text.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    View* LeftView() const { return leftView_; }
    View* rightView() const { return rightView_; }
    View* contentView() const { return contentView_; }
    View* titleView() const { return titleView_; }

    // Puts a bar across the top of the controller's view: 65 points high with a status strip
    // (tag 11320) over its top 20 points from system 7 on, handed back through
    // `headerStateView`; before system 7 45 points high, the view growing by as much.
    static CustomNavigationBar* addCustomNavigationBarForController(ViewController* controller,
                                                                    View** headerStateView);

protected:
    void layoutSubviews() override;

private:
    Label* lbTitle_;
    QString title_;
    View* leftView_;
    View* rightView_;
    View* contentView_;
    View* titleView_;
    View* border_;
};
