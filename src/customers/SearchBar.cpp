/*
 * Moves one set of header views between two places: the host's holder when idle, and the view
 * around the main navigation bar in search mode. Entering records the frames it is about to
 * change, moves the header and adds temporary views; leaving goes back to those frames and then
 * discards the temporary views. isShow_ marks the mode and stays set until leaving has finished.
 * Changes of text and segment meet in searchResult, which shows or removes the list. A tapped
 * result is first checked for existence, then opened in window_, whose page comes back through
 * popActionCallBack.
 */
#include "customers/SearchBar.h"

#include "customers/SearchDetailWindow.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "detail/CustomerDetail.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "util/ReportManager.h"

#include <QLineEdit>

namespace {

// The field sits inside the bar as the phone's search bar draws it.
const QRectF kFieldInsets(8, 6, 16, 12);
constexpr double kBarCornerRadius = 4;
constexpr double kBarBorder = 2;
constexpr double kFieldCornerRadius = 5;
constexpr double kModeBarShrink = 0.85;
constexpr double kCancelWidth = 40;
constexpr double kCancelHeight = 25;
constexpr double kSegmentHeight = 26;
constexpr double kGonePromptSeconds = 3;
constexpr double kUntouchedDimAlpha = 0.01;

QStringList segmentTitles() {
    // The order matters: a segment's index is used directly as the store to search, so each title
    // must stand at the index of its CustomerSearchResults store.
    return {QStringLiteral("待联系"), QStringLiteral("我的客户")};
}

// One search mode at a time covers the main stack.
QPointer<SearchBar>& headerInSearchMode() {
    // A QPointer, so a header destroyed in the middle of search mode reads as null here without
    // the destructor having to clear it.
    static QPointer<SearchBar> header;
    return header;
}

} // namespace

SearchBar::SearchBar(ViewController* host) : QObject(host), host_(host) {
    // The order is fixed: the views must exist before they are nested and wired, and the layout
    // then sets the frames of all of them.
    alloc_All();
    addSubview_All();
    refreshUI_All();
    NotificationCenter::defaultCenter().addObserver(this, kLogoutNotification,
                                                    [this](const Notification&) { signOut(); });
}

SearchBar::~SearchBar() {
    delete window_;
    // Views of search mode lie outside the host; the header too while the mode is on.
    for (View* floating :
         {static_cast<View*>(markView_.data()), segmentView_.data(), segmentBackView_.data()}) {
        // These pointers are null when the header is idle, and deleting null does nothing, so no
        // test is needed.
        delete floating;
    }
    delete results_;
    // An idle header is left to the holder it sits in. In search mode it sits in the main stack's
    // view, where it would stay behind, and the navigation bar is still slid away and has to be
    // put back.
    if (isShow_) {
        if (modeBar_) {
            modeBar_->setFrame(navSrcRect_);
        }
        delete searchBarView_;
    }
}

// ---- Idle header ---------------------------------------------------------------------------

void SearchBar::alloc_All() {
    lineAview_ = new View;
    lineBview_ = new View;
    searchBarView_ = new View;
    searchBar_ = new View;
    textField_ = new TextField;
}

void SearchBar::addSubview_All() {
    searchBar_->addSubview(textField_);
    searchBarView_->addSubview(searchBar_);
    // The two line views are added after the bar, so they are drawn over its edges.
    searchBarView_->addSubview(lineAview_);
    searchBarView_->addSubview(lineBview_);
    connect(textField_, &TextField::editingDidBegin, this, [this] { searchBarBecomeFirstResponder(); });
    connect(textField_, &TextField::textDidChange, this, [this] { getSearchWordValue(); });
    connect(textField_, &TextField::returnPressed, this, [this] { pressKeyboardSearch(); });
}

void SearchBar::refreshUI_All() {
    const double width = Screen::width();
    searchBarView_->setFrame(QRectF(0, 0, width, kHeaderHeight));
    searchBarView_->setBackgroundColor(KQFlatSettings::searchHeaderBackground());
    searchBarView_->setClipsToBounds(true);

    searchBar_->setFrame(QRectF(9, 0, width - 15, kHeaderHeight));
    searchBar_->setBackgroundColor(KQFlatSettings::searchHeaderBackground());
    searchBar_->setBorderWidth(kBarBorder);
    searchBar_->setBorderColor(KQFlatSettings::searchHeaderBackground());
    searchBar_->setCornerRadius(kBarCornerRadius);
    searchBar_->setClipsToBounds(true);

    const QRectF bar = searchBar_->bounds();
    // The width and height of kFieldInsets are the totals taken off both sides. On a screen 375
    // wide the bar is 360 by 40, so the field is 344 by 28 at (8, 6).
    textField_->setFrame(QRectF(kFieldInsets.x(), kFieldInsets.y(), bar.width() - kFieldInsets.width(),
                                bar.height() - kFieldInsets.height()));
    textField_->setAutoresizingMask(View::FlexibleWidth);
    textField_->setPlaceholder(QStringLiteral("搜索"));
    // Editing, and with it search mode, begins only with a tap, never when the window gets
    // the keyboard focus.
    textField_->editor()->setFocusPolicy(Qt::ClickFocus);
    textField_->setBackgroundColor(KQFlatSettings::searchFieldBackground());
    textField_->setCornerRadius(kFieldCornerRadius);
    textField_->setFont(KQFlatSettings::searchFieldFont());
    textField_->setTextColor(KQFlatSettings::searchFieldText());

    const QRectF barFrame = searchBar_->frame();
    // Both strips have the header's own colour and cover the bar's top and bottom edges. The lower
    // one runs from 35 to 45, and the header, which clips at 40, cuts off the rest.
    lineAview_->setFrame(QRectF(barFrame.x(), barFrame.y(), barFrame.width(), 5));
    lineBview_->setFrame(QRectF(barFrame.x(), barFrame.bottom() - 5, width, 10));
    for (View* line : {lineAview_, lineBview_}) {
        line->setBackgroundColor(KQFlatSettings::searchHeaderBackground());
    }
}

void SearchBar::moveHeaderTo(View* holder) {
    if (!holder) {
        return;
    }
    if (isShow_) {
        // Only the place to return to changes; the header itself stays over the main stack until
        // leaveSearchMode puts it into this holder.
        searchViewSuperView_ = holder;
        return;
    }
    // A repeated call with the same holder changes nothing. Taking the header out and adding it
    // again would end an edit in progress.
    if (searchBarView_->superview() != holder) {
        searchBarView_->removeFromSuperview();
        holder->addSubview(searchBarView_);
        searchBarView_->setFrame(QRectF(0, 0, holder->bounds().width(), kHeaderHeight));
    }
}

NavigationBar* SearchBar::navBar() const {
    // The main stack is the one holding the tab bar that holds the host's stack.
    NavigationController* tabStack = host_ ? host_->navigationController() : nullptr;
    // Any missing link in this chain gives null, and search mode then does not start.
    TabBarController* tabs = tabStack ? tabStack->tabBarController() : nullptr;
    NavigationController* mainStack = tabs ? tabs->navigationController() : nullptr;
    return mainStack ? mainStack->navigationBar() : nullptr;
}

View* SearchBar::modeHolder() const {
    // modeBar_ is set only during search mode, so an idle header has no mode holder and
    // searchResult does nothing.
    return modeBar_ ? modeBar_->superview() : nullptr;
}

// ---- Search mode ---------------------------------------------------------------------------

void SearchBar::searchBarBecomeFirstResponder() {
    // callSearchBar gives the field the focus again after the header has moved, which can report
    // the start of editing a second time. This test keeps that from building the mode twice.
    if (isShow_) {
        return;
    }
    NavigationBar* bar = navBar();
    View* holder = bar ? bar->superview() : nullptr;
    // Without a view to cover, or a holder to return to later, the field is edited with no search
    // mode.
    if (!holder || !searchBarView_->superview()) {
        return;
    }
    ReportManager::r_clickedSearch();
    // Each search mode starts on the pending store, whatever was chosen last time, to match the
    // new segmented control below.
    curSelectedIndex_ = CustomerSearchResults::PendingStore;
    isShow_ = true;
    headerInSearchMode() = this;
    modeBar_ = bar;

    results_ = new CustomerSearchResults(this);
    connect(results_, &CustomerSearchResults::selected, this,
            [this](const CustomerSearchResults::Result& result) { openResult(result); });
    connect(results_, &CustomerSearchResults::willBeginDragging, this, [this] { pressKeyboardSearch(); });

    // Taken before the animation slides the bar away; leaveSearchMode and the destructor restore
    // this frame.
    navSrcRect_ = bar->frame();

    const QRectF barFrame = searchBar_->frame();
    cancelBtn_ = new Button(QRectF(barFrame.right() - 15, barFrame.y() + 5, kCancelWidth, kCancelHeight));
    cancelBtn_->setAlpha(0);
    cancelBtn_->setTitle(QStringLiteral("取消"));
    cancelBtn_->setTitleColor(KQFlatSettings::searchCancelTitle());
    cancelBtn_->setBackgroundColor(Qt::transparent);
    connect(cancelBtn_, &Control::touchUpInside, this, [this] { pressCancel(); });
    searchBarView_->addSubview(cancelBtn_);

    const double width = Screen::width();
    // On a screen 375 wide the bar goes from (9, 0), 360 wide, to (6, 20), 306 wide. The cancel
    // button then starts at 317 and ends at 357, inside the screen.
    const QRectF target(barFrame.x() - 3, barFrame.y() + 20, barFrame.width() * kModeBarShrink,
                        barFrame.height());
    searchViewOringeSrc_ = searchBarView_->frame();
    const QRectF headerTarget = searchViewOringeSrc_.adjusted(0, 0, 0, kModeHeaderGrowth);
    // The header's present place in the holder's coordinates. It must be computed while the header
    // is still in its old superview; starting from it, the header does not jump when it changes
    // parents.
    searchViewSrc_ = searchBarView_->convertRect(searchBarView_->bounds(), holder);
    searchBarSrc_ = barFrame;
    lineAviewSrc_ = lineAview_->frame();
    lineBviewSrc_ = lineBview_->frame();
    cancelBtnSrc_ = cancelBtn_->frame();
    searchViewSuperView_ = searchBarView_->superview();

    // Over the main stack, where it was on the screen.
    searchBarView_->removeFromSuperview();
    holder->addSubview(searchBarView_);
    searchBarView_->setFrame(searchViewSrc_);

    // With the header at the top of its holder and grown from 40 to 65, the strip covers 65 to 100
    // and the dimming starts at 100.
    segmentView_ =
        new View(QRectF(target.x() + 10, headerTarget.bottom(), target.width() + 10, kSegmentStripHeight));
    segmentView_->setBackgroundColor(KQFlatSettings::searchHeaderBackground());
    segmentView_->setAlpha(0);
    segmentedControl_ =
        new SegmentedControl(segmentTitles(), QRectF(target.x() - 6, 0, target.width() - 20, kSegmentHeight));
    segmentedControl_->setTintColor(KQFlatSettings::searchSegmentTint());
    segmentedControl_->setAutoresizingMask(View::FlexibleWidth);
    segmentedControl_->setSelectedSegmentIndex(CustomerSearchResults::PendingStore);
    // Read once on entry: the book segment can be chosen only if the customer book had been
    // downloaded by then.
    segmentedControl_->setEnabledForSegment(UserInfo::isCustomerBookHadDownload(),
                                            CustomerSearchResults::BookStore);
    connect(segmentedControl_, &Control::valueChanged, this, [this] { pressTab(); });
    segmentView_->addSubview(segmentedControl_);

    // Has the strip's colour and frame but takes no part in the fades, so it backs the strip while
    // that is partly transparent.
    segmentBackView_ = new View(segmentView_->frame());
    segmentBackView_->setBackgroundColor(KQFlatSettings::searchHeaderBackground());
    holder->insertSubviewBelow(segmentView_, searchBarView_);
    holder->insertSubviewBelow(segmentBackView_, segmentView_);

    const double dimTop = segmentView_->frame().bottom();
    markView_ = new Button(QRectF(0, dimTop, width, holder->bounds().height() - dimTop));
    markView_->setBackgroundColor(KQFlatSettings::searchDimming());
    markView_->setAlpha(kUntouchedDimAlpha);
    connect(markView_, &Control::touchUpInside, this, [this] { pressSearchMarkView(); });
    holder->insertSubviewBelow(markView_, segmentView_);

    QPointer<NavigationBar> movedBar(bar);
    Animator::animate(kAnimationSeconds, [this, movedBar, headerTarget, target] {
        if (movedBar) {
            const QRectF barRect = movedBar->frame();
            // Moves the bar up by its own height, so one 44 high ends at y = -44, just out of
            // view.
            movedBar->setFrame(QRectF(0, -barRect.height(), barRect.width(), barRect.height()));
        }
        searchBarView_->setFrame(headerTarget);
        searchBar_->setFrame(target);
        lineAview_->setFrame(QRectF(target.x(), target.y(), target.width(), 2));
        lineBview_->setFrame(QRectF(target.x(), target.bottom() - 5, target.width(), 10));
        cancelBtn_->setFrame(QRectF(target.right() + 5, target.y() + 7, kCancelWidth, kCancelHeight));
        segmentView_->setAlpha(1);
        markView_->setAlpha(kDimmedAlpha);
        cancelBtn_->setAlpha(1);
    });
    // Moving the header out of its holder ended the editing; it begins again here.
    Dispatch::after(kRefocusSeconds, this, [this] { callSearchBar(); });
}

void SearchBar::callSearchBar() {
    // The mode may have ended during the delay, and the field must not take the focus then.
    if (isShow_) {
        searchBar_->setHidden(false);
        textField_->becomeFirstResponder();
    }
}

void SearchBar::pressKeyboardSearch() {
    // Starts no search, because each change of the text has already done so. Dragging the results
    // comes here too, to put the keyboard away.
    textField_->resignFirstResponder();
}

void SearchBar::pressTab() {
    if (!segmentedControl_) {
        return;
    }
    curSelectedIndex_ = segmentedControl_->selectedSegmentIndex();
    searchResult();
}

void SearchBar::searchResult() {
    View* holder = modeHolder();
    if (!results_ || !holder) {
        return;
    }
    const QString text = textField_->text();
    TableView* list = results_->tableView();
    if (text.isEmpty()) {
        // With no text the list is taken off, which uncovers the dimmed area and makes it tappable
        // again.
        if (hadAddToScreen_) {
            list->removeFromSuperview();
            hadAddToScreen_ = false;
        }
        results_->clear(false);
        return;
    }
    if (!hadAddToScreen_) {
        // The list takes exactly the place of the dimmed area, below the segments. It is added
        // once and stays while the text changes.
        list->setFrame(markView_ ? markView_->frame() : holder->bounds());
        holder->addSubview(list);
        hadAddToScreen_ = true;
    }
    results_->search(text, curSelectedIndex_);
}

void SearchBar::pressCancel() {
    // Cancel empties the field; a tap on the dimmed area leaves the mode without touching the
    // text.
    textField_->setText(QString());
    leaveSearchMode(true);
}

void SearchBar::leaveSearchMode(bool animated) {
    if (!isShow_) {
        return;
    }
    textField_->resignFirstResponder();
    QPointer<NavigationBar> bar = modeBar_;
    // The end state and the clean-up are two separate steps, so that leaving with or without
    // animation runs the same code.
    auto changes = [this, bar] {
        for (View* fading : {static_cast<View*>(results_ ? results_->tableView() : nullptr),
                             static_cast<View*>(markView_.data()), segmentView_.data(),
                             static_cast<View*>(cancelBtn_.data())}) {
            if (fading) {
                fading->setAlpha(0);
            }
        }
        // Back to the old place in the main stack's coordinates. The frame inside the header's own
        // holder is set only after it has changed parents.
        searchBarView_->setFrame(searchViewSrc_);
        searchBar_->setFrame(searchBarSrc_);
        lineAview_->setFrame(lineAviewSrc_);
        lineBview_->setFrame(lineBviewSrc_);
        if (bar) {
            bar->setFrame(navSrcRect_);
        }
        if (cancelBtn_) {
            cancelBtn_->setFrame(cancelBtnSrc_);
        }
    };
    auto done = [this](bool) {
        // The mark and the cancel button may be the very controls whose tap ends the mode.
        for (QObject* gone :
             {static_cast<QObject*>(markView_.data()), static_cast<QObject*>(segmentView_.data()),
              static_cast<QObject*>(segmentBackView_.data()), static_cast<QObject*>(cancelBtn_.data()),
              static_cast<QObject*>(results_.data())}) {
            if (auto* view = qobject_cast<View*>(gone)) {
                // deleteLater takes effect only once the event loop runs again, so the view is
                // detached and hidden right away.
                view->removeFromSuperview();
                view->hide();
            }
            if (gone) {
                gone->deleteLater();
            }
        }
        // Cleared by hand, because a QPointer becomes null only when its object is really
        // destroyed, which is still to come.
        markView_ = nullptr;
        segmentView_ = nullptr;
        segmentBackView_ = nullptr;
        segmentedControl_ = nullptr;
        cancelBtn_ = nullptr;
        if (results_) {
            // The results object still exists here, its deletion being only scheduled, so its list
            // can be reached and taken off.
            results_->tableView()->removeFromSuperview();
            results_ = nullptr;
        }
        hadAddToScreen_ = false;
        searchBarView_->removeFromSuperview();
        if (searchViewSuperView_) {
            searchViewSuperView_->addSubview(searchBarView_);
            searchBarView_->setFrame(searchViewOringeSrc_);
        } else {
            searchBarView_->deleteLater();
        }
        searchViewSuperView_ = nullptr;
        modeBar_ = nullptr;
        navSrcRect_ = searchBarSrc_ = searchViewSrc_ = searchViewOringeSrc_ = QRectF();
        // Cleared after the header is back in its holder. Until then moveHeaderTo only notes a new
        // holder, and a new edit does not start the mode.
        isShow_ = false;
        // Another header may have entered search mode meanwhile, and its entry must stay.
        if (headerInSearchMode() == this) {
            headerInSearchMode() = nullptr;
        }
    };
    if (animated) {
        Animator::animate(kAnimationSeconds, changes, done);
    } else {
        changes();
        done(true);
    }
}

// ---- Results -------------------------------------------------------------------------------

void SearchBar::openResult(const CustomerSearchResults::Result& result) {
    if (!results_) {
        return;
    }
    // Blocks a second tap while the existence check is under way and while the page is open. A
    // missing customer or the page's return allows taps again.
    results_->tableView()->setUserInteractionEnabled(false);
    textField_->resignFirstResponder();
    QPointer<CustomerSearchResults> asked = results_;
    results_->isCustomerExit(result, [this, asked, result](bool exists) {
        // The answer may come after this search mode has ended or another has begun. asked is
        // tested first because it is also null once this object is destroyed, so no member is
        // touched then.
        if (!asked || asked != results_) {
            return;
        }
        if (!exists) {
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kGonePromptSeconds,
                                                         CustomerSearchResults::goneText());
            asked->tableView()->setUserInteractionEnabled(true);
            return;
        }
        openDetail(result);
    });
}

ViewController* SearchBar::detailPage(const CustomerSearchResults::Result& result) {
    // The overload of fromSearch follows from the customer type held in the result. This object
    // goes along as the delegate through which the page reports its return.
    CustomerDetail* page = std::visit(
        [this](const auto& customer) { return CustomerDetail::fromSearch(customer, this); }, result);
    page->setDetailNavi(window_->detailNavi());
    return page;
}

void SearchBar::openDetail(const CustomerSearchResults::Result& result) {
    Window* key = Window::keyWindow();
    if (!key || window_) {
        return;
    }
    const QRectF screen(0, 0, Screen::width(), Screen::height());
    window_ = new SearchDetailWindow(screen.translated(screen.width(), 0));
    // window_ has to be set before this call, since detailPage takes the page's navigation stack
    // from it.
    window_->setPage(detailPage(result));
    key->addOverlay(window_);
    QPointer<SearchDetailWindow> opening = window_;
    // Slides from one screen width to the right into place. The guarded pointer covers a window
    // that is dropped before the animation runs.
    Animator::animate(kAnimationSeconds, [opening, screen] {
        if (opening) {
            opening->setFrame(screen);
        }
    });
}

void SearchBar::popActionCallBack() {
    if (results_) {
        results_->tableView()->setUserInteractionEnabled(true);
    }
    QPointer<SearchDetailWindow> closing = window_;
    // Released before the slide-out, so another result can be opened meanwhile and a repeated call
    // finds nothing to close. The animation works on its own pointer.
    window_ = nullptr;
    if (!closing) {
        return;
    }
    // The customer may have been renamed, re-levelled or deleted on the page: the results
    // show the store as it is now.
    searchResult();
    Animator::animate(
        kAnimationSeconds,
        [closing] {
            if (closing) {
                closing->setCenter(closing->center() + QPointF(Screen::width(), 0));
            }
        },
        [closing](bool) {
            if (closing) {
                closing->removeFromSuperview();
                closing->hide();
                closing->deleteLater();
            }
        });
}

SearchBar* SearchBar::searching() {
    return headerInSearchMode();
}

void SearchBar::closeAtOnce() {
    // The window goes first and without a slide; nothing is searched again, as the results are
    // about to go as well.
    dropWindow();
    leaveSearchMode(false);
}

void SearchBar::dropWindow() {
    if (window_) {
        window_->removeFromSuperview();
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
}

void SearchBar::signOut() {
    dropWindow();
    // Unlike closeAtOnce, sign-out also empties the field. When the header is idle this is all
    // that changes, since leaveSearchMode then returns at once.
    textField_->setText(QString());
    if (results_) {
        results_->clear(false);
    }
    leaveSearchMode(false);
}
