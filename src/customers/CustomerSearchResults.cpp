/*
 * Turns a typed text into a table of customer cards read from one of two local stores. search
 * numbers each request, and its answer reaches show only while that number is still the latest.
 * show replaces the rows and the no-match label and reloads the table, which reads the rows back
 * through this object as its data source and delegate. clear raises the same number, so it cancels
 * the display of answers without stopping the queries.
 */
#include "customers/CustomerSearchResults.h"

#include "customers/CustomerCell.h"
#include "customers/CustomerView.h"
#include "customers/PendingMessageCell.h"
#include "customers/PendingMessageView.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/PendingMessageDB.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "kit/style/KQFlatSettings.h"

namespace {

const QString kCellIdentifier = QStringLiteral("SearchCell");

} // namespace

CustomerSearchResults::CustomerSearchResults(QObject* parent) : QObject(parent), tableView_(new TableView) {
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setBackgroundColor(KQFlatSettings::searchResultsBackground());
    tableView_->setRowHeight(kRowHeight);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
}

CustomerSearchResults::~CustomerSearchResults() {
    // The table may already have been deleted with the view it was placed in, and then the
    // QPointer is null. Otherwise it is detached first, so it cannot call back into this object
    // while both are going.
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
        delete tableView_;
    }
}

void CustomerSearchResults::search(const QString& text, int store) {
    // A number other than BookStore counts as PendingStore, so store_ holds one of the two values.
    store_ = store == BookStore ? BookStore : PendingStore;
    const quint64 serial = ++serial_;
    ++pending_;
    // With searches 1 and 2 both out, serial_ is 2: answer 1 is dropped whether it comes first or
    // last, but it still lowers pending_, which counts requests rather than shown results.
    auto answer = [this, serial](QList<Result> results) {
        --pending_;
        if (serial == serial_) {
            show(std::move(results));
        }
    };
    if (store_ == BookStore) {
        DBHelperCustomerBook::sharedInstance()->customerBookDB()->searchCustomersWithKeywords(
            text, this, [answer](const QList<CustomerBookEntity>& found) {
                answer(QList<Result>(found.begin(), found.end()));
            });
    } else {
        DBHelper::sharedInstance()->pendingMessageDB()->searchCustomersWithKeywords(
            text, this, [answer](const QList<PendingMessageEntity>& found) {
                answer(QList<Result>(found.begin(), found.end()));
            });
    }
}

void CustomerSearchResults::clear(bool showNoMatch) {
    // Outdates the searches on their way; pending_ is left alone, because their answers lower it
    // themselves.
    ++serial_;
    if (showNoMatch) {
        show({});
        return;
    }
    datas_.clear();
    delete errorlabel_;
    if (tableView_) {
        tableView_->reloadData();
    }
}

void CustomerSearchResults::show(QList<Result> results) {
    datas_ = std::move(results);
    // Deleting the label also nulls its QPointer, so errorlabel() stays null unless a new label is
    // made below. Without this, two searches in a row with no match would stack two labels.
    delete errorlabel_;
    if (!tableView_) {
        return;
    }
    if (datas_.isEmpty()) {
        auto* label = new Label(QRectF(0, kNoMatchTop, tableView_->frame().width(), kNoMatchHeight));
        label->setText(noMatchText());
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(KQFlatSettings::searchNoMatchFont());
        label->setTextColor(KQFlatSettings::searchNoMatchText());
        tableView_->addSubview(label);
        errorlabel_ = label;
    }
    tableView_->reloadData();
}

qint64 CustomerSearchResults::cidOf(const Result& result) {
    // Both record types have a member of this name, so one generic lambda serves either.
    return std::visit([](const auto& record) { return record.cid; }, result);
}

QString CustomerSearchResults::showNameOf(const Result& result) {
    return std::visit([](const auto& record) { return record.showName(); }, result);
}

QString CustomerSearchResults::phoneOf(const Result& result) {
    return std::visit([](const auto& record) { return record.phone; }, result);
}

void CustomerSearchResults::isCustomerExit(const Result& result, std::function<void(bool)> done) {
    const qint64 cid = cidOf(result);
    // The type of the record decides which store is asked, not store_, which a later search may
    // have changed since this result was found.
    if (std::holds_alternative<CustomerBookEntity>(result)) {
        DBHelperCustomerBook::sharedInstance()->customerBookDB()->isCustomerExit(cid, this, std::move(done));
    } else {
        DBHelper::sharedInstance()->pendingMessageDB()->isCustomerExit(cid, this, std::move(done));
    }
}

int CustomerSearchResults::numberOfRowsInSection(TableView*, int) { return int(datas_.size()); }

TableViewCell* CustomerSearchResults::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    const double width = tableView->frame().width();
    // A row out of range gives a default Result, which holds the variant's first type, so a blank
    // lead card is drawn.
    const Result result = datas_.value(indexPath.row);
    TableViewCell* made = nullptr;
    if (const auto* lead = std::get_if<PendingMessageEntity>(&result)) {
        auto* cell = new PendingMessageCell(kCellIdentifier);
        auto* card = new PendingMessageView;
        card->setData(*lead);
        card->initView();
        card->refreshUI_All();
        card->setBackgroundColor(KQFlatSettings::searchResultsBackground());
        cell->setPendingMessageView(card);
        made = cell;
    } else {
        auto* cell = new CustomerCell(kCellIdentifier);
        auto* card = new CustomerView(width);
        // The variant has two alternatives, so a result that is not a lead holds a book customer
        // here.
        card->setData(std::get<CustomerBookEntity>(result));
        card->initView();
        card->refreshUI_All();
        card->setBackgroundColor(KQFlatSettings::searchResultsBackground());
        cell->setCustomerView(card);
        made = cell;
    }
    made->setFrame(QRectF(0, 0, width, kRowHeight));
    made->setBackgroundColor(Qt::transparent);
    made->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return made;
}

void CustomerSearchResults::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= 0 && indexPath.row < datas_.size()) {
        // The signal passes a reference into datas_, which the next show or clear replaces; a
        // receiver that needs it later must copy it.
        Q_EMIT selected(datas_.at(indexPath.row));
    }
}
