/*
 * Builds a short menu table from a fixed list of entries chosen by type. Loading the view copies
 * that list into data_ and reloads the table, whose row count and cells are read from it. A tap
 * goes back through data_ to the entry's name, and that name selects the delegate call.
 */
#include "detail/DetailMoreController.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

// These texts are compared again in didSelectRowAtIndexPath, so each must stay distinct, and a new
// entry needs a branch there or its tap does nothing.
const QString kAddNotify = QStringLiteral("添加提醒");
const QString kVertifyCarCode = QStringLiteral("验证购车码");
const QString kUploadBill = QStringLiteral("上传车架号");
const QString kForward = QStringLiteral("转发客户");
const QString kDeleteCustomer = QStringLiteral("删除客户");

// The line fills the last point of a 45-point row, from 44 to 45.
const QRectF kRowLine(0, 44, 150, 1);

} // namespace

DetailMoreController::DetailMoreController(unsigned type, QObject* parent)
    : BaseTableController(TableView::Style::Plain, parent), type_(type) {}

QList<DetailMoreController::Entry> DetailMoreController::entriesForType(unsigned type) {
    const Entry notify{kAddNotify, QStringLiteral("icon-remind"), QString()};
    const Entry code{kVertifyCarCode, QStringLiteral("icon-card"), QString()};
    const Entry bill{kUploadBill, QStringLiteral("icon-upload"), QString()};
    switch (type) {
    case Full:
        return {notify,
                code,
                bill,
                {kForward, QStringLiteral("icon-forward"), QString()},
                {kDeleteCustomer, QStringLiteral("icon-delete"), QString()}};
    case Short:
        // Upload comes before verification here, unlike in Full. Taps still reach the right action
        // because they go by name, not by row number.
        return {notify, bill, code};
    default:
        return {};
    }
}

void DetailMoreController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    // With scrolling off, the container has to be tall enough for the whole menu: 5 * 45 = 225
    // points for Full, 3 * 45 = 135 for Short.
    tableView()->setScrollEnabled(false);
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    // Filled before the reload, since the row count comes from data_; an unknown type leaves the
    // table without rows.
    data_ = entriesForType(type_);
    tableView()->reloadData();
}

int DetailMoreController::numberOfSectionsInTableView(TableView*) {
    return 1;
}

int DetailMoreController::numberOfRowsInSection(TableView*, int) {
    return int(data_.size());
}

TableViewCell* DetailMoreController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const Entry& entry = data_.at(indexPath.row);
    auto* cell = new TableViewCell;
    cell->textLabel()->setText(entry.name);
    cell->textLabel()->setFont(KQFlatSettings::detailMenuFont());
    cell->textLabel()->setTextColor(KQFlatSettings::detailMenuText());
    cell->textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cell->imageView()->setImage(Image::named(entry.pic));
    auto* line = new Label(kRowLine);
    line->setBackgroundColor(KQFlatSettings::detailMenuLine());
    cell->contentView()->addSubview(line);
    return cell;
}

double DetailMoreController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

double DetailMoreController::heightForHeaderInSection(TableView*, int) {
    return 0;
}

void DetailMoreController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    // Done first, so the row loses its selection even when no delegate is set.
    tableView->deselectRowAtIndexPath(indexPath, false);
    DetailMoreDelegate* delegate = delegate_.get();
    if (!delegate || indexPath.row >= data_.size()) {
        return;
    }
    const QString name = data_.at(indexPath.row).name;
    if (name == kAddNotify) {
        delegate->pressAddNotify();
    } else if (name == kVertifyCarCode) {
        delegate->pressVertifyCarCode();
    } else if (name == kForward) {
        delegate->pressForward();
    } else if (name == kDeleteCustomer) {
        delegate->pressDeleteCustomer();
    } else if (name == kUploadBill) {
        delegate->pressUploadBill();
    }
}
