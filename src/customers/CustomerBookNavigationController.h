#pragma once

#include "kit/base/BaseNavigationController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/SegmentedControl.h"

#include <QPointer>

class CustomerBook;

// The stack of the "我的客户" tab, with the customer book at its root. Its own bar stays
// hidden: it gives the main bar the three title segments that switch the book's lists and the
// cloud button of the upload queue, built anew each time the tab appears so that the one
// spinner always sits in the newest button.
class CustomerBookNavigationController : public BaseNavigationController {
    Q_OBJECT
public:
    explicit CustomerBookNavigationController(CustomerBook* root = nullptr, QObject* parent = nullptr);

    CustomerBook* customerbook() const { return customerbook_; }
    void setCustomerbook(CustomerBook* book) { customerbook_ = book; }
    // Null until the title view is first asked for.
    SegmentedControl* segmentedControl() const { return segmentedControl_; }
    BarButtonItem* rightButton() const { return rightButton_; }

    // The segments, made on the first call and again after the main bar dropped them.
    View* createTitleView() override;
    // A new cloud button item.
    BarButtonItem* createRightButton() override;

    // Shows the selected segment's list on the root screen, when that is the customer book.
    void pressTab();

protected:
    void viewWillAppear(bool animated) override;

private:
    QPointer<CustomerBook> customerbook_;
    QPointer<SegmentedControl> segmentedControl_;
    QPointer<BarButtonItem> rightButton_;
};
