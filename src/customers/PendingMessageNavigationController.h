#pragma once

#include "kit/base/BaseNavigationController.h"
#include "platform/ui/BarButtonItem.h"

#include <QPointer>

class PendingMessage;

// The stack of the pending-leads tab, holding the one PendingMessage screen for the whole
// process. It gives the main navigation bar the title "待联系" and the cloud button of the
// upload queue; the cloud button is made anew whenever the tab is about to show, so that the
// upload spinner moves into the button on screen.
class PendingMessageNavigationController : public BaseNavigationController {
    Q_OBJECT
public:
    explicit PendingMessageNavigationController(PendingMessage* root, QObject* parent = nullptr);

    // Made on the first call, then the same view.
    View* createTitleView() override;
    BarButtonItem* createRightButton() override;

    BarButtonItem* rightButton() const { return rightButton_; }

protected:
    void viewWillAppear(bool animated) override;

private:
    QPointer<View> titleview_;
    QPointer<BarButtonItem> rightButton_;
};
