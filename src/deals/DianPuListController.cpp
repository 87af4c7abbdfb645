#include "deals/DianPuListController.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace {

const QString kStoreCell = QStringLiteral("DianPuCell");
constexpr int kNameTag = 1;

} // namespace

DianPuListController::DianPuListController(QObject* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void DianPuListController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(QStringLiteral("选择店铺"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(title()));
    navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(this, [this] { goBack(); }));
    tableView()->setTableFooterView(new View);
    loadStores();
}

void DianPuListController::loadStores() {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, QStringLiteral("加载中..."));
    RKSHttpRequestDeal::getCompanyListWithSid(
        UserInfo::signedInUserId(),
        guarded(this,
                [this](const QList<DianPuSimpleEntity>& stores) {
                    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
                    datalist_ = stores;
                    tableView()->reloadData();
                }),
        guarded(this, [](const QString&) {
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kFailureSeconds,
                                                         QStringLiteral("加载失败"));
        }));
}

int DianPuListController::numberOfRowsInSection(TableView*, int) {
    return int(datalist_.size());
}

TableViewCell* DianPuListController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kStoreCell);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, kStoreCell);
        auto* name = new Label(QRectF(10, 0, Screen::width(), 40));
        name->setTag(kNameTag);
        name->setFont(KQFlatSettings::dealStoreFont());
        name->setTextColor(KQFlatSettings::dealFieldText());
        cell->contentView()->addSubview(name);
    }
    static_cast<Label*>(cell->contentView()->viewWithTag(kNameTag))
        ->setText(datalist_.value(indexPath.row).dealerName);
    return cell;
}

double DianPuListController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

void DianPuListController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const DianPuSimpleEntity store = datalist_.value(indexPath.row);
    if (DianPuSelectedDelegate* receiver = delegate()) {
        receiver->dianpuSelectedName(store.dealerName, qint32(store.dealerID));
    }
    goBack();
}

void DianPuListController::goBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
