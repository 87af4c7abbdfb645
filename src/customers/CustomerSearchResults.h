#pragma once

#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <variant>

// The list of customers found by a typed text in one of the two local stores: the pending
// leads (store 0) or the customer book (store 1), shown as their cards. Searches answer
// asynchronously and may cross; only the answer of the latest search is shown. Used by the
// search header of both tabs and by the picker that searches.
class CustomerSearchResults : public QObject, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    enum Store { PendingStore = 0, BookStore = 1 };
    using Result = std::variant<PendingMessageEntity, CustomerBookEntity>;

    static constexpr double kRowHeight = 125;
    static constexpr double kNoMatchTop = 100;
    static constexpr double kNoMatchHeight = 40;
    static QString noMatchText() { return QStringLiteral("未找到匹配的客户"); }
    static QString goneText() { return QStringLiteral("用户已不存在"); }

    // The list is made at once and the caller places it; it goes with these results, placed or not.
    explicit CustomerSearchResults(QObject* parent = nullptr);
    ~CustomerSearchResults() override;

    TableView* tableView() const { return tableView_; }
    // Asks `store` for the customers whose name, alias, phone or pinyin contains `text` (taken
    // as typed) and shows them, or the no-match label when there are none.
    void search(const QString& text, int store);
    // Drops the results and any answer still on its way; the no-match label shows when asked.
    void clear(bool showNoMatch);

    const QList<Result>& datas() const { return datas_; }
    int store() const { return store_; }
    // The no-match label while it shows, else null.
    Label* errorlabel() const { return errorlabel_; }
    bool isSearching() const { return pending_ > 0; }

    static qint64 cidOf(const Result& result);
    static QString showNameOf(const Result& result);
    static QString phoneOf(const Result& result);
    // Whether the customer is still in the store it was found in; answered on the main thread.
    void isCustomerExit(const Result& result, std::function<void(bool)> done);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(TableView*, int) override { return 0; }
    double heightForFooterInSection(TableView*, int) override { return 0; }
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView*) override { Q_EMIT willBeginDragging(); }

Q_SIGNALS:
    // A row was tapped: the result it shows.
    void selected(const CustomerSearchResults::Result& result);
    void willBeginDragging();

private:
    void show(QList<Result> results);

    QPointer<TableView> tableView_;
    QPointer<Label> errorlabel_;
    QList<Result> datas_;
    int store_ = PendingStore;
    // Counts searches: an answer is shown only while no later search or clear has begun.
    quint64 serial_ = 0;
    int pending_ = 0;
};
