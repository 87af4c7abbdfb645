/*
 * Joins a text field, a two-segment switch and a result list into a picker. Typing and segment
 * changes both end in searchResult, which hands the text and the chosen store to the results
 * object. A tapped row comes back through the selected signal to choose, which asks the store
 * again before it tells the delegate and pops the screen. alloc_All has to run before
 * addSubview_All and refreshUI_All, since both use the views it makes without a null check.
 */
#include "customers/CustomerSearchController.h"

#include "data/net/UserInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"

namespace {

constexpr double kBarHeight = 40;
constexpr double kTitleMargin = 8;
constexpr double kCancelWidth = 40;
constexpr double kBarCornerRadius = 4;
// The field sits inside the bar as the phone's search bar draws it.
constexpr double kFieldInsetX = 8;
constexpr double kFieldInsetY = 6;

} // namespace

CustomerSearchController::CustomerSearchController(CustomerSearchDelegate* delegate, QObject* parent)
    : BaseController(parent) {
    delegate_.set(delegate);
}

void CustomerSearchController::viewDidLoad() {
    BaseController::viewDidLoad();
    curSelectedIndex_ = CustomerSearchResults::PendingStore;
    initViewController();
    refreshUI_All();
    navigationItem()->setHidesBackButton(true);
    initNavigationBarButtonItem();
}

void CustomerSearchController::alloc_All() {
    searchBarTitleView_ = new View;
    searchBar_ = new View;
    textField_ = new TextField;
    cancelBtn_ = new Button;
    // The titles stand in the order of the Store values, PendingStore 0 and BookStore 1, because
    // the selected index is passed on as the store to search.
    segmentedControl_ = new SegmentedControl({QStringLiteral("待联系"), QStringLiteral("我的客户")});
    results_ = new CustomerSearchResults(this);
}

void CustomerSearchController::addSubview_All() {
    searchBar_->addSubview(textField_);
    searchBarTitleView_->addSubview(searchBar_);
    searchBarTitleView_->addSubview(cancelBtn_);
    view()->addSubview(segmentedControl_);
    view()->addSubview(results_->tableView());
    connect(textField_, &TextField::textDidChange, this, [this] { getSearchWordValue(); });
    connect(textField_, &TextField::returnPressed, this, [this] { pressKeyboardSearch(); });
    connect(cancelBtn_, &Control::touchUpInside, this, [this] { pressCancel(); });
    connect(segmentedControl_, &Control::valueChanged, this, [this] { pressTab(); });
    connect(results_, &CustomerSearchResults::selected, this,
            [this](const CustomerSearchResults::Result& result) { choose(result); });
    // Dragging the list only puts the keyboard away, as the search key does; no search is needed,
    // since each text change has already started one.
    connect(results_, &CustomerSearchResults::willBeginDragging, this, [this] { pressKeyboardSearch(); });
}

void CustomerSearchController::refreshUI_All() {
    const double width = Screen::width();
    view()->setBackgroundColor(KQFlatSettings::searchResultsBackground());

    // As wide as the bar lets a title view be, between its side margins.
    searchBarTitleView_->setFrame(QRectF(0, 0, width - 2 * kTitleMargin, NavigationBar::Height));
    searchBarTitleView_->setBackgroundColor(Qt::transparent);
    // The 70 points left over are 16 for the title view's two margins, 5 for the gap, 40 for the
    // cancel button and 9 spare.
    searchBar_->setFrame(QRectF(0, (NavigationBar::Height - kBarHeight) / 2, width - 70, kBarHeight));
    searchBar_->setBackgroundColor(KQFlatSettings::pickerSearchBarTint());
    searchBar_->setCornerRadius(kBarCornerRadius);
    searchBar_->setClipsToBounds(true);
    // The field is a subview of the bar, so its frame starts from the bar's bounds, not its frame;
    // the insets leave it 40 - 2 * 6 = 28 points high.
    textField_->setFrame(searchBar_->bounds().adjusted(kFieldInsetX, kFieldInsetY, -kFieldInsetX, -kFieldInsetY));
    textField_->setPlaceholder(QStringLiteral("客户姓名，手机号"));
    textField_->setBackgroundColor(KQFlatSettings::pickerSearchField());
    textField_->setCornerRadius(kBarCornerRadius);
    textField_->setFont(KQFlatSettings::searchFieldFont());
    textField_->setTextColor(KQFlatSettings::searchFieldText());

    const QRectF bar = searchBar_->frame();
    cancelBtn_->setFrame(QRectF(bar.right() + 5, bar.y(), kCancelWidth, bar.height()));
    cancelBtn_->setTitle(QStringLiteral("取消"));
    cancelBtn_->setTitleColor(KQFlatSettings::pickerCancelTitle());
    cancelBtn_->setBackgroundColor(Qt::transparent);

    segmentedControl_->setFrame(QRectF(15, 5, bar.width() - 10, kSegmentHeight));
    segmentedControl_->setTintColor(KQFlatSettings::searchSegmentTint());
    segmentedControl_->setAutoresizingMask(View::FlexibleWidth);
    segmentedControl_->setSelectedSegmentIndex(CustomerSearchResults::PendingStore);
    // While the customer book has not been downloaded its segment is disabled, and searches stay
    // on the pending leads selected above.
    segmentedControl_->setEnabledForSegment(UserInfo::isCustomerBookHadDownload(), CustomerSearchResults::BookStore);

    // The segments start at 5 and are 26 high, so with the gap of 5 the list begins at 36.
    const double listTop = segmentedControl_->frame().bottom() + 5;
    results_->tableView()->setFrame(QRectF(0, listTop, width, view()->bounds().height() - listTop));
    results_->tableView()->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void CustomerSearchController::viewWillDisappear(bool animated) {
    BaseController::viewWillDisappear(animated);
    textField_->resignFirstResponder();
}

// Searches the text already typed again, now in the newly chosen store.
void CustomerSearchController::pressTab() {
    curSelectedIndex_ = segmentedControl_->selectedSegmentIndex();
    searchResult();
}

void CustomerSearchController::searchResult() {
    const QString text = textField_->text();
    if (text.isEmpty()) {
        // Clearing also outdates a search still on its way, so matches for the deleted text cannot
        // turn up in the emptied list.
        results_->clear(true);
        return;
    }
    results_->search(text, curSelectedIndex_);
}

void CustomerSearchController::pressKeyboardSearch() { textField_->resignFirstResponder(); }

// Choosing a customer ends here too; outside a navigation stack there is nothing to pop and the
// call does nothing.
void CustomerSearchController::pressCancel() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void CustomerSearchController::choose(const CustomerSearchResults::Result& result) {
    textField_->resignFirstResponder();
    // The result is captured by value, because the answer may come after the list has replaced the
    // row it was taken from.
    results_->isCustomerExit(result, [this, result](bool exists) {
        if (!exists) {
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kGonePromptSeconds,
                                                         CustomerSearchResults::goneText());
            return;
        }
        // The delegate is fetched when the answer arrives, not at the tap, so one that has gone in
        // between is skipped. It is told before the pop starts.
        if (CustomerSearchDelegate* told = delegate_.get()) {
            told->selectedCustomer(CustomerSearchResults::showNameOf(result), CustomerSearchResults::phoneOf(result),
                                   CustomerSearchResults::cidOf(result));
        }
        pressCancel();
    });
}
