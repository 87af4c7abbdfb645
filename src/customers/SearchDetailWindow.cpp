#include "customers/SearchDetailWindow.h"

#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

SearchDetailWindow::SearchDetailWindow(const QRectF& frame)
    : View(frame), detailNavi_(new BaseNavigationController(nullptr, this)) {
    setTag(kTag);
    setBackgroundColor(Qt::white);
    detailNavi_->navigationBar()->setBarTintColor(KQFlatSettings::searchDetailBarTint());
    View* stackView = detailNavi_->view();
    stackView->setFrame(bounds());
    stackView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(stackView);
}

SearchDetailWindow::~SearchDetailWindow() {
    // The stack goes first, taking its view and its screens with it.
    delete detailNavi_;
}

void SearchDetailWindow::setPage(ViewController* page) {
    detailNavi_->beginAppearanceTransition(true, false);
    detailNavi_->setViewControllers({page});
    detailNavi_->endAppearanceTransition();
}

SearchDetailWindow* SearchDetailWindow::current() {
    Window* window = Window::keyWindow();
    if (!window) {
        return nullptr;
    }
    for (View* overlay : window->overlays()) {
        if (overlay->tag() == kTag) {
            return qobject_cast<SearchDetailWindow*>(overlay);
        }
    }
    return nullptr;
}
