#pragma once

#include "customers/CustomerSearchResults.h"
#include "customers/SearchDetailWindow.h"
#include "detail/CustomerDetailProtocol.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class NavigationBar;
class TextField;
class View;
class ViewController;

// The search header of both tabs. Idle it is a 40-point strip with a search field, which the
// host puts into a holder at the top of its list. Editing the field turns the screen into
// search mode: the main navigation bar slides up, the header takes its place with a "取消"
// button, the segments "待联系" / "我的客户" choose the store searched, and the rest is
// dimmed. Every change of the text or the segment searches; a chosen result opens the
// customer's page in a window of its own sliding in from the right, and that page's return
// slides it out with the search still there. Leaving search mode puts the header back where
// it was and keeps the text. Sign-out closes everything at once.
class SearchBar : public QObject, public CustomerDetailProtocol {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 40;
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kRefocusSeconds = 0.1;
    static constexpr double kSegmentStripHeight = 35;
    static constexpr double kModeHeaderGrowth = 25;
    static constexpr double kDimmedAlpha = 0.5;

    // `host` is the tab screen showing the header; search mode lies over the main stack that
    // holds the host's tab bar.
    explicit SearchBar(ViewController* host);
    ~SearchBar() override;

    // The header that the host shows.
    View* searchBarView() const { return searchBarView_; }
    TextField* textField() const { return textField_; }
    // Puts the idle header into `holder`; in search mode it goes there when the mode ends.
    void moveHeaderTo(View* holder);

    // Operations of the header, each also sent by its controls.
    void searchBarBecomeFirstResponder();
    void getSearchWordValue() { searchResult(); }
    void pressKeyboardSearch();
    void pressTab();
    void searchResult();
    void pressCancel();
    void pressSearchMarkView() { leaveSearchMode(true); }
    void callSearchBar();
    // Closes the customer's window; sent by the page it shows.
    void popActionCallBack() override;
    // Closes the customer's window and leaves search mode at once, keeping the text: nothing
    // of the search lies over the main stack any more.
    void closeAtOnce();

    // The header whose search mode lies over the main stack now, or null.
    static SearchBar* searching();

    bool isShow() const { return isShow_; }
    bool hadAddToScreen() const { return hadAddToScreen_; }
    int curSelectedIndex() const { return curSelectedIndex_; }
    View* searchBar() const { return searchBar_; }
    View* lineAview() const { return lineAview_; }
    View* lineBview() const { return lineBview_; }
    SegmentedControl* segmentedControl() const { return segmentedControl_; }
    View* segmentView() const { return segmentView_; }
    Button* markView() const { return markView_; }
    Button* cancelBtn() const { return cancelBtn_; }
    // The results of this search mode; null when idle.
    CustomerSearchResults* results() const { return results_; }
    SearchDetailWindow* window() const { return window_; }
    NavigationBar* navBar() const;

private:
    void alloc_All();
    void addSubview_All();
    void refreshUI_All();
    void openResult(const CustomerSearchResults::Result& result);
    void openDetail(const CustomerSearchResults::Result& result);
    // The customer's page, shown in the search window's own stack.
    ViewController* detailPage(const CustomerSearchResults::Result& result);
    void leaveSearchMode(bool animated);
    void dropWindow();
    void signOut();
    View* modeHolder() const;

    QPointer<ViewController> host_;
    QPointer<View> searchBarView_;
    View* searchBar_ = nullptr;
    TextField* textField_ = nullptr;
    View* lineAview_ = nullptr;
    View* lineBview_ = nullptr;

    bool isShow_ = false;
    bool hadAddToScreen_ = false;
    int curSelectedIndex_ = CustomerSearchResults::PendingStore;

    QPointer<View> segmentView_;
    QPointer<View> segmentBackView_;
    QPointer<SegmentedControl> segmentedControl_;
    QPointer<Button> markView_;
    QPointer<Button> cancelBtn_;
    QPointer<CustomerSearchResults> results_;
    QPointer<SearchDetailWindow> window_;
    QPointer<NavigationBar> modeBar_;
    QPointer<View> searchViewSuperView_;

    QRectF navSrcRect_;
    QRectF searchBarSrc_;
    QRectF searchViewSrc_;
    QRectF searchViewOringeSrc_;
    QRectF lineAviewSrc_;
    QRectF lineBviewSrc_;
    QRectF cancelBtnSrc_;
};
