#include "deals/ShangChuanPiaoJuController.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/FaPiaoTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "kit/base/CommonControl.h"
#include "kit/widgets/ZRPrompt.h"

ShangChuanPiaoJuController::ShangChuanPiaoJuController(QObject* parent) : TableControllerEx(parent) {}

void ShangChuanPiaoJuController::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    setTitle(QStringLiteral("上传历史"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("上传历史")));
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    view()->setBackgroundColor(Qt::white);
    tableView()->setTableFooterView(new View);
}

void ShangChuanPiaoJuController::viewWillAppear(bool animated) {
    TableControllerEx::viewWillAppear(animated);
    pullAction();
}

void ShangChuanPiaoJuController::pullAction() {
    maxPageIndex_ = 1;
    getData(1);
}

void ShangChuanPiaoJuController::getData(qint64 pageIndex) {
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user || !user->userId) {
        return;
    }
    RKSHttpRequestDeal::getFaPiaoListWithSid(
        qint32(*user->userId), kPageSize, pageIndex,
        guarded(this, [this](const QList<FaPiaoSimpleEntity>& days, qint64, qint64 pageCount,
                             qint64 replyPage) { pageArrived(days, pageCount, replyPage); }),
        guarded(this, [this](const QString& message) {
            stopPullRefreshSoon();
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kFailureSeconds,
                                                         message);
        }));
}

// The reply's own page index decides where the days go.
void ShangChuanPiaoJuController::pageArrived(const QList<FaPiaoSimpleEntity>& days, qint64 pageCount,
                                             qint64 pageIndex) {
    if (pageIndex == 1) {
        stopPullRefreshSoon();
        if (days.isEmpty()) {
            return;
        }
        datalist_.clear();
    } else {
        stopLoadMoreRefresh();
    }
    datalist_ += days;
    tableView()->reloadData();
    tableView()->setLoadMoreEnabled(pageCount != pageIndex);
    ++maxPageIndex_;
}

void ShangChuanPiaoJuController::stopPullRefreshSoon() {
    Dispatch::after(kStopDelaySeconds, this, [this] { stopPullRefresh(); });
}

void ShangChuanPiaoJuController::pullRefreshTriggered(PullTableView*) { pullAction(); }

void ShangChuanPiaoJuController::loadMore() { getData(maxPageIndex_); }

int ShangChuanPiaoJuController::numberOfRowsInSection(TableView*, int) { return int(datalist_.size()); }

TableViewCell* ShangChuanPiaoJuController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    auto* cell = static_cast<FaPiaoTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(FaPiaoTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new FaPiaoTableViewCell;
    }
    cell->fill(datalist_.value(indexPath.row));
    return cell;
}

double ShangChuanPiaoJuController::heightForRowAtIndexPath(TableView*, const IndexPath&) { return kRowHeight; }
