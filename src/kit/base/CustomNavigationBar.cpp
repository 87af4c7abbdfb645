/*
 * Lays out a bar drawn by the screen itself and attaches it to a controller's view. The
 * constructor creates the five parts and places the title and side areas; layoutSubviews then
 * places the content area and the border from the current bounds. The static method picks the
 * bar's height by system generation and, from system 7 on, covers the status bar area with a strip
 * in the bar's colour.
 */
#include "kit/base/CustomNavigationBar.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "util/System.h"

#include <algorithm>

namespace {

constexpr double kTitleWidth = 160;
constexpr double kTitleLabelWidth = 180;
constexpr double kBarRowHeight = 44;
// Before system 7 the bar is one row and its border; from 7 on the status bar lies above.
constexpr double kOldBarHeight = kBarRowHeight + 1;

View* clearView(const QRectF& frame) {
    auto* view = new View(frame);
    view->setBackgroundColor(Qt::transparent);
    return view;
}

} // namespace

CustomNavigationBar::CustomNavigationBar(const QRectF& frame) : View(frame) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    const double width = frame.width();
    const double top = System::isIOS7orHigher() ? Screen::StatusBarHeight : 0;
    // The two sides share what the title leaves over: a bar 320 wide gives each (320 - 160) / 2 =
    // 80.
    const double sideWidth = (width - kTitleWidth) / 2;
    setBackgroundColor(style.navigationBarColor());

    border_ = new View(QRectF(0, frame.height() - 1, width, 1));
    border_->setBackgroundColor(style.navigationBarBorderColor());
    titleView_ = clearView(QRectF(sideWidth, top, kTitleWidth, kBarRowHeight));
    lbTitle_ = new Label(QRectF(0, 0, kTitleLabelWidth, kBarRowHeight));
    lbTitle_->setFont(style.navigationBarFont());
    lbTitle_->setBackgroundColor(Qt::transparent);
    titleView_->addSubview(lbTitle_);
    leftView_ = clearView(QRectF(0, top, sideWidth, kBarRowHeight));
    rightView_ = clearView(QRectF(sideWidth + kTitleWidth, top, sideWidth, kBarRowHeight));
    // Starts empty because layoutSubviews works out its frame.
    contentView_ = clearView(QRectF());

    for (View* part : {border_, titleView_, leftView_, rightView_, contentView_}) {
        addSubview(part);
    }
    layoutSubviews();
}

void CustomNavigationBar::layoutSubviews() {
    const QRectF area = bounds();
    const double contentTop = titleView_->frame().bottom();
    // Reads the title area's bottom, so titleView_ must exist before the first layout. In a bar 65
    // high with the title ending at 64, the content is 1 high; a bar shorter than the title area
    // gets 0 instead of a negative height.
    contentView_->setFrame(QRectF(0, contentTop, area.width(), std::max(0.0, area.height() - contentTop)));
    border_->setFrame(QRectF(0, area.height() - 1, area.width(), 1));
}

CustomNavigationBar* CustomNavigationBar::addCustomNavigationBarForController(ViewController* controller,
                                                                              View** headerStateView) {
    View* view = controller->view();
    const bool modern = System::isIOS7orHigher();
    // The view has to grow before the bar is made, though only its height changes and the bar
    // takes just its width.
    if (!modern) {
        const QRectF frame = view->frame();
        view->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), frame.height() + kOldBarHeight)));
    }
    auto* bar = new CustomNavigationBar(
        QRectF(0, 0, view->frame().width(), kOldBarHeight + (modern ? Screen::StatusBarHeight : 0)));
    view->addSubview(bar);
    if (modern) {
        // Added after the bar, so it lies over the bar's top part.
        auto* strip = new View(QRectF(0, 0, System::getApplicationWidth(), Screen::StatusBarHeight));
        strip->setAutoresizingMask(View::FlexibleWidth);
        strip->setBackgroundColor(KQFlatSettings::sharedInstance().navigationBarColor());
        strip->setTag(StatusStripTag);
        view->addSubview(strip);
        // The caller may pass null when it has no use for the strip. Before system 7 the pointer
        // is left untouched, so the caller should set it beforehand.
        if (headerStateView) {
            *headerStateView = strip;
        }
    }
    return bar;
}
