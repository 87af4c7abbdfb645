#pragma once

#include "customers/KeyWindowIndexBar.h"
#include "customers/SalesListProtocol.h"
#include "customers/SalesSections.h"
#include "platform/ui/WeakDelegate.h"
#include "kit/base/TableControllerEx.h"


// "我的同事": the dealership's salespeople in sections by the first letter of their names'
// pinyin, with an index bar beside the list, from which one customer is forwarded to a
// colleague. A tapped colleague is confirmed ("确定将客户转发给…"), the forward is sent under a
// waiting prompt, and on success the list closes, the server's message shows for 3 s and
// kCustomerForwardSuccessNotification tells the customer book to drop the customer. A failure
// shows its message and the list stays, so another colleague can be chosen. One forward runs
// at a time: a confirmation while one is under way starts nothing.
//
// The opener makes it for one customer and pushes it: the customer book on the main stack
// (forCustomerBook), the detail page on its own stack (forCustomerDetail). The index bar lies
// on the key window, not on the screen, and leaves the window whenever the screen goes.
class SalesListController : public TableControllerEx {
    Q_OBJECT
public:
    // Who opened the list; also how it closes after a forward.
    enum Source : quint32 { FromCustomerDetail = 1, FromCustomerBook = 2 };
    // The detail page's own opener when that was the search overlay: the list then returns to
    // the detail page; from any other opener it closes the detail page too.
    static constexpr qint64 kDetailOpenedFromSearch = 1;
    static constexpr qint64 kPageSize = 1000;
    static constexpr double kRowHeight = 55;
    static constexpr double kHeaderHeight = 23;

    // `customerSegmentIndex`: the customer-book list shown when it was opened (0 recent, 1 by
    // level, 2 by letter), for the analytics event only.
    SalesListController(Source source, quint32 customerSegmentIndex, qint64 cid, QObject* parent = nullptr);

    static SalesListController* forCustomerBook(qint64 cid, quint32 customerSegmentIndex,
                                                SalesListProtocol* delegate);
    // `customerDetailSource`: how the detail page itself was opened.
    static SalesListController* forCustomerDetail(qint64 cid, qint64 customerDetailSource,
                                                  SalesListProtocol* delegate);

    qint64 cid() const { return cid_; }
    Source source() const { return source_; }
    quint32 customerSegmentIndex() const { return customerSegmentIndex_; }
    qint64 customerDetailSource() const { return customerDetailSource_; }
    void setCustomerDetailSource(qint64 source) { customerDetailSource_ = source; }
    SalesListProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(SalesListProtocol* delegate) { delegate_.set(delegate); }

    qint64 maxPageIndex() const { return maxPageIndex_; }
    const QStringList& firstLetterArray() const { return sections_.firstLetterArray(); }
    const QHash<QString, QList<SalesData>>& nameDictionary() const { return sections_.nameDictionary(); }
    TableIndexBar* indexBar() const { return index_ ? index_->bar() : nullptr; }
    Label* centerIndexLabel() const { return index_ ? index_->bubble() : nullptr; }
    bool isForwarding() const { return forwarding_; }

    // Loads the colleagues again (a pull does too).
    void loadColleagues();

    void pullRefreshTriggered(PullTableView* tableView) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    void showColleagues(const QList<SalesData>& colleagues, qint64 pageCount, qint64 pageIndex);
    void stopPullRefreshSoon();
    void confirmForward(const SalesData& colleague);
    void forward(const SalesData& colleague);
    void forwardSucceeded(const SalesData& colleague);
    void forwardFailed(const SalesData& colleague);
    void closeAfterForward();

    Source source_;
    quint32 customerSegmentIndex_;
    qint64 cid_;
    qint64 customerDetailSource_ = 0;
    WeakDelegate<SalesListProtocol> delegate_;
    qint64 maxPageIndex_ = 1;
    SalesSections sections_{{}};
    KeyWindowIndexBar* index_ = nullptr;
    bool forwarding_ = false;
};
