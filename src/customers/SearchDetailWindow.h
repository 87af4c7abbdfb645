#pragma once

#include "kit/base/BaseNavigationController.h"
#include "platform/ui/View.h"

#include <QPointer>

class ViewController;

// The window a customer's page opens in over the search: a view laid over the whole key
// window, found by its tag, with a navigation stack of its own that the page and the screens
// it pushes use. It owns the stack.
class SearchDetailWindow : public View {
    Q_OBJECT
public:
    static constexpr int kTag = 100;

    explicit SearchDetailWindow(const QRectF& frame);
    ~SearchDetailWindow() override;

    BaseNavigationController* detailNavi() const { return detailNavi_; }
    // The page becomes the stack's only screen, shown at once.
    void setPage(ViewController* page);

    // The open window in the key window, or null.
    static SearchDetailWindow* current();

private:
    QPointer<BaseNavigationController> detailNavi_;
};
