#pragma once

#include "customers/CustomerSearchDelegate.h"
#include "customers/CustomerSearchResults.h"
#include "kit/base/BaseController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

class Button;
class SegmentedControl;
class TextField;

// The picker that searches: a screen pushed by the deal form, with a search field and "取消"
// in its navigation bar, the segments "待联系" / "我的客户" choosing the store, and the matches
// as cards. Each change of the text or the segment searches; an emptied field shows that
// nothing matches. A tapped customer still in its store goes to the delegate as its display
// name and phone, and the picker pops itself, also when there is no delegate (or it is gone);
// one that has left its store says "用户已不存在" and the picker stays.
class CustomerSearchController : public BaseController {
    Q_OBJECT
public:
    static constexpr double kSegmentHeight = 26;
    static constexpr double kGonePromptSeconds = 3;

    explicit CustomerSearchController(CustomerSearchDelegate* delegate = nullptr, QObject* parent = nullptr);

    CustomerSearchDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CustomerSearchDelegate* delegate) { delegate_.set(delegate); }

    void getSearchWordValue() { searchResult(); }
    void pressTab();
    void searchResult();
    void pressKeyboardSearch();
    void pressCancel();

    int curSelectedIndex() const { return curSelectedIndex_; }
    View* searchBarTitleView() const { return searchBarTitleView_; }
    TextField* textField() const { return textField_; }
    Button* cancelBtn() const { return cancelBtn_; }
    SegmentedControl* segmentedControl() const { return segmentedControl_; }
    CustomerSearchResults* results() const { return results_; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;
    View* createTitleView() override { return searchBarTitleView_; }

private:
    void choose(const CustomerSearchResults::Result& result);

    WeakDelegate<CustomerSearchDelegate> delegate_;
    QPointer<View> searchBarTitleView_;
    View* searchBar_ = nullptr;
    TextField* textField_ = nullptr;
    Button* cancelBtn_ = nullptr;
    SegmentedControl* segmentedControl_ = nullptr;
    CustomerSearchResults* results_ = nullptr;
    int curSelectedIndex_ = CustomerSearchResults::PendingStore;
};
