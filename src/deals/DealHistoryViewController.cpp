#include "deals/DealHistoryViewController.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/DealHistoryTableViewCell.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kHeaderHeight = 24;

Label* headerLabel(const QRectF& frame, const QString& text, const QColor& color) {
    auto* label = new Label(frame);
    label->setFont(KQFlatSettings::dealHistoryHeaderFont());
    label->setTextColor(color);
    label->setText(text);
    return label;
}

} // namespace

DealHistoryViewController::DealHistoryViewController(QObject* parent) : TableControllerEx(parent) {}

void DealHistoryViewController::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    pullAction();
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("历史查看")));
    navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(this, [this] { goBack(); }));
    view()->setBackgroundColor(Qt::white);
    buildHeader();
    tableView()->setTableFooterView(new View);
    tableView()->setBackgroundColor(KQFlatSettings::dealHistoryBackground());
}

// "共计", the count, "条成交记录", centred as one line.
void DealHistoryViewController::buildHeader() {
    const double width = Screen::width();
    auto* header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Qt::white);
    const double x = (width - 120) / 2;
    header->addSubview(
        headerLabel(QRectF(x, 6, 30, 13), QStringLiteral("共计"), KQFlatSettings::dealHistoryText()));
    labelPart2_ =
        headerLabel(QRectF(x + 30, 6, 20, 13), QStringLiteral("0"), KQFlatSettings::dealHistoryCount());
    labelPart2_->setTextAlignment(Qt::AlignCenter);
    header->addSubview(labelPart2_);
    header->addSubview(headerLabel(QRectF(x + 50, 6, 70, 13), QStringLiteral("条成交记录"),
                                   KQFlatSettings::dealHistoryText()));
    tableView()->setTableHeaderView(header);
}

void DealHistoryViewController::pullAction() {
    maxPageIndex_ = 1;
    getData(1);
}

void DealHistoryViewController::getData(qint64 pageIndex) {
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user || !user->userId) {
        return;
    }
    RKSHttpRequestDeal::getDealHistoryWithSid(
        *user->userId, kPageSize, pageIndex,
        guarded(this, [this](const QList<DealHistoryEntity>& deals, qint64, qint64 pageCount,
                             qint64 replyPage) { pageArrived(deals, pageCount, replyPage); }),
        guarded(this, [this](const QString& message) {
            stopPullRefreshSoon();
            // A failed next page ends its spinner too, or the end of the list would never ask again.
            stopLoadMoreRefresh();
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kFailureSeconds,
                                                         message);
        }));
}

// The reply's own page index decides where the entries go.
void DealHistoryViewController::pageArrived(const QList<DealHistoryEntity>& deals, qint64 pageCount,
                                            qint64 pageIndex) {
    if (pageIndex == 1) {
        stopPullRefreshSoon();
        if (deals.isEmpty()) {
            return;
        }
        datalist_.clear();
    } else {
        stopLoadMoreRefresh();
    }
    datalist_ += deals;
    tableView()->reloadData();
    tableView()->setLoadMoreEnabled(pageCount != pageIndex);
    if (!datalist_.isEmpty()) {
        ++maxPageIndex_;
    }
}

void DealHistoryViewController::stopPullRefreshSoon() {
    Dispatch::after(kStopDelaySeconds, this, [this] { stopPullRefresh(); });
}

void DealHistoryViewController::pullRefreshTriggered(PullTableView*) {
    pullAction();
}

void DealHistoryViewController::loadMore() {
    getData(maxPageIndex_);
}

int DealHistoryViewController::numberOfRowsInSection(TableView*, int) {
    return int(datalist_.size());
}

TableViewCell* DealHistoryViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                const IndexPath& indexPath) {
    auto* cell = static_cast<DealHistoryTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(DealHistoryTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new DealHistoryTableViewCell;
    }
    const DealHistoryEntity deal = datalist_.value(indexPath.row);
    cell->fill(deal);
    labelPart2_->setText(QString::number(deal.totalcount));
    return cell;
}

double DealHistoryViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

void DealHistoryViewController::goBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
