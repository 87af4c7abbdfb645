#include "account/SystemNoticeTableViewController.h"

#include "account/AccountFlowForm.h"
#include "account/SystemNoticeTableViewCell.h"
#include "account/SystemNoticeViewController.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "session/SetupManager.h"

namespace {

constexpr double kStopRefreshSeconds = 0.1;
constexpr double kFadeSeconds = 0.2;
constexpr double kMarkAllHeight = 50;
// The mark-all button floats this far above the foot of the screen.
constexpr double kMarkAllLift = 60;

const QString kTitle = QStringLiteral("系统公告");
const QString kMark = QStringLiteral("标记");
const QString kCancel = QStringLiteral("取消");

} // namespace

SystemNoticeTableViewController::SystemNoticeTableViewController(QObject* parent)
    : TableControllerEx(parent) {}

void SystemNoticeTableViewController::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    initNavigationBarButtonItem();
    markItem_->setEnabled(false);

    const double width = Screen::width();
    markBtn_ = new Button(Button::Type::System);
    markBtn_->setFrame(
        QRectF(0, tableView()->frame().bottom() - kMarkAllLift - kMarkAllHeight, width, kMarkAllHeight));
    markBtn_->setBackgroundColor(KQFlatSettings::noticeMarkAllBackground());
    markBtn_->setTitleColor(KQFlatSettings::noticeMarkAllTitle());
    markBtn_->setTitle(QStringLiteral("全部标记为已读"));
    markBtn_->setVisible(false);
    connect(markBtn_, &Control::touchUpInside, this, &SystemNoticeTableViewController::pressMarkAll);
    view()->addSubview(markBtn_);

    fetchPage();
}

View* SystemNoticeTableViewController::createTitleView() {
    return CommonControl().createTitleViewWithName(kTitle);
}

BarButtonItem* SystemNoticeTableViewController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] { pressBack(); });
}

BarButtonItem* SystemNoticeTableViewController::createRightButton() {
    markItem_ = AccountFlowForm::makeRightItem(kMark, this, [this] { pressMark(); });
    return markItem_;
}

void SystemNoticeTableViewController::pressBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void SystemNoticeTableViewController::pullRefreshTriggered(PullTableView*) {
    fetchPage();
}

void SystemNoticeTableViewController::fetchPage() {
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user) {
        return;
    }
    const qint64 lastnoticeid = datalist_.datas.isEmpty() ? -1 : datalist_.datas.first().aid;
    auto stopRefresh = [this] { Dispatch::after(kStopRefreshSeconds, this, [this] { stopPullRefresh(); }); };
    RKSHttpRequestSettings::getSystemNoticeWithSid(
        user->userId.value_or(0), lastnoticeid,
        guarded(this,
                [this, stopRefresh](const QList<SystemNoticeDataEntity>& notices) {
                    stopRefresh();
                    pageArrived(notices);
                }),
        guarded(this, [stopRefresh](const QString& message) {
            stopRefresh();
            AccountFlowForm::prompt(message, kPromptSeconds);
        }));
}

void SystemNoticeTableViewController::pageArrived(const QList<SystemNoticeDataEntity>& notices) {
    datalist_.datas.append(notices);
    tableView()->reloadData();
    if (!notices.isEmpty()) {
        UserDefaults::standard().set(SetupManager::kNoticeLastIdKey, notices.first().aid);
    }
    if (!datalist_.datas.isEmpty()) {
        markItem_->setEnabled(true);
    }
    learnReadMarks(notices);
}

void SystemNoticeTableViewController::learnReadMarks(const QList<SystemNoticeDataEntity>& notices) {
    QList<qint64> aids;
    for (const SystemNoticeDataEntity& notice : notices) {
        aids.append(notice.aid);
    }
    DBHelper::sharedInstance()->systemNoticeDB()->seenAmong(aids, this, [this](const QSet<qint64>& seen) {
        if (!seen.isEmpty()) {
            read_.unite(seen);
            tableView()->reloadData();
        }
    });
}

void SystemNoticeTableViewController::markRead(const SystemNoticeDataEntity& notice) {
    read_.insert(notice.aid);
    DBHelper::sharedInstance()->systemNoticeDB()->addEvent(notice.aid, notice.title, notice.time, nullptr,
                                                           nullptr);
}

int SystemNoticeTableViewController::numberOfRowsInSection(TableView*, int) {
    return int(datalist_.datas.size());
}

TableViewCell* SystemNoticeTableViewController::cellForRowAtIndexPath(TableView* table,
                                                                      const IndexPath& indexPath) {
    auto* cell = static_cast<SystemNoticeTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(SystemNoticeTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new SystemNoticeTableViewCell;
    }
    const SystemNoticeDataEntity& notice = datalist_.datas.at(indexPath.row);
    cell->showNotice(notice, isRead(notice.aid));
    return cell;
}

double SystemNoticeTableViewController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return SystemNoticeTableViewCell::kHeight;
}

void SystemNoticeTableViewController::didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    const SystemNoticeDataEntity notice = datalist_.datas.at(indexPath.row);
    markRead(notice);
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(new SystemNoticeViewController(notice.aid), true);
    }
    table->reloadRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
}

void SystemNoticeTableViewController::pressMark() {
    setMarking(!marking_);
}

void SystemNoticeTableViewController::setMarking(bool marking) {
    marking_ = marking;
    AccountFlowForm::setRightItemTitle(markItem_, marking ? kCancel : kMark);
    if (marking) {
        markBtn_->setAlpha(1);
    }
    markBtn_->setVisible(marking);
}

void SystemNoticeTableViewController::pressMarkAll() {
    for (const SystemNoticeDataEntity& notice : datalist_.datas) {
        markRead(notice);
    }
    tableView()->reloadData();
    marking_ = false;
    AccountFlowForm::setRightItemTitle(markItem_, kMark);
    Animator::animate(
        kFadeSeconds, [this] { markBtn_->setAlpha(0); }, guarded(this, [this](bool) {
            markBtn_->setVisible(false);
            markBtn_->setAlpha(1);
        }));
}
