#include "customers/SalesListController.h"

#include "customers/CustomerNotifications.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "util/ReportManager.h"
#include "kit/widgets/CircleHeadView.h"
#include "kit/widgets/ZRPrompt.h"

namespace {

constexpr double kStopRefreshSeconds = 0.1;
constexpr double kMessageSeconds = 3;
constexpr double kHeaderInset = 10;
const QString kCellIdentifier = QStringLiteral("Cell");

// The head picture of a colleague's row: by sex 1 or 2, none for any other value.
QString headImageName(int sex) {
    switch (sex) {
    case 1:
        return QStringLiteral("ManHeadx");
    case 2:
        return QStringLiteral("WanHeadx");
    default:
        return QString();
    }
}

} // namespace

SalesListController::SalesListController(Source source, quint32 customerSegmentIndex, qint64 cid,
                                         QObject* parent)
    : TableControllerEx(parent), source_(source), customerSegmentIndex_(customerSegmentIndex), cid_(cid) {}

SalesListController* SalesListController::forCustomerBook(qint64 cid, quint32 customerSegmentIndex,
                                                          SalesListProtocol* delegate) {
    auto* list = new SalesListController(FromCustomerBook, customerSegmentIndex, cid);
    list->setDelegate(delegate);
    return list;
}

SalesListController* SalesListController::forCustomerDetail(qint64 cid, qint64 customerDetailSource,
                                                            SalesListProtocol* delegate) {
    auto* list = new SalesListController(FromCustomerDetail, 0, cid);
    list->setCustomerDetailSource(customerDetailSource);
    list->setDelegate(delegate);
    return list;
}

void SalesListController::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    index_ = new KeyWindowIndexBar(this, {KQFlatSettings::colleagueIndexText(), KQFlatSettings::colleagueIndexFont(),
                                          Qt::white, KQFlatSettings::colleagueIndexCircle()});
    // Until a row is built, a touch on the bar has nothing to lead to.
    index_->bar()->setUserInteractionEnabled(false);
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    tableView()->setRefreshing(true);
    tableView()->setLoadMoreEnabled(false);
    loadColleagues();
}

void SalesListController::viewWillAppear(bool animated) {
    TableControllerEx::viewWillAppear(animated);
    initNavigationBarButtonItem();
    if (index_) {
        index_->placeOnKeyWindow();
    }
}

void SalesListController::viewDidAppear(bool animated) {
    TableControllerEx::viewDidAppear(animated);
    if (index_) {
        index_->placeOnKeyWindow();
    }
}

void SalesListController::viewWillDisappear(bool) {
    if (index_) {
        index_->takeOffWindow();
    }
}

View* SalesListController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("我的同事"));
}

BarButtonItem* SalesListController::createLeftButton() {
    return CommonControl().createPopBackBarButtonItem(this);
}

void SalesListController::pullRefreshTriggered(PullTableView*) {
    loadColleagues();
}

void SalesListController::loadColleagues() {
    maxPageIndex_ = 1;
    const qint64 sid = UserInfo::signedInUserId();
    RKSHttpRequestCustomer::getSalesListWithSid(
        sid, 0, maxPageIndex_, kPageSize,
        guarded(this, [this](const QList<SalesData>& colleagues, qint64 pageCount,
                             qint64 pageIndex) { showColleagues(colleagues, pageCount, pageIndex); }),
        guarded(this, [this](const QString&) { stopPullRefreshSoon(); }));
}

void SalesListController::showColleagues(const QList<SalesData>& colleagues, qint64 pageCount,
                                         qint64 pageIndex) {
    stopPullRefreshSoon();
    if (colleagues.isEmpty()) {
        tableView()->setLoadMoreEnabled(false);
        return;
    }
    sections_ = SalesSections(colleagues);
    // More pages are only ever announced: the load-more below the list never asks for one.
    tableView()->setLoadMoreEnabled(pageIndex != pageCount);
    tableView()->reloadData();
    if (index_) {
        index_->setTitles(sections_.firstLetterArray());
    }
}

void SalesListController::stopPullRefreshSoon() {
    Dispatch::after(kStopRefreshSeconds, this, [this] { stopPullRefresh(); });
}

int SalesListController::numberOfSectionsInTableView(TableView*) {
    return int(sections_.firstLetterArray().size());
}

int SalesListController::numberOfRowsInSection(TableView*, int section) {
    return int(sections_.colleaguesIn(section).size());
}

double SalesListController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

double SalesListController::heightForHeaderInSection(TableView*, int) {
    return kHeaderHeight;
}

View* SalesListController::viewForHeaderInSection(TableView*, int section) {
    const double width = Screen::width();
    auto* header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::colleagueHeaderBackground());
    auto* label = new Label(QRectF(kHeaderInset, 0, width, kHeaderHeight));
    label->setText(sections_.firstLetterArray().value(section));
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBackgroundColor(KQFlatSettings::colleagueHeaderBackground());
    header->addSubview(label);
    return header;
}

TableViewCell* SalesListController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const SalesData colleague = sections_.colleaguesIn(indexPath.section).value(indexPath.row);
    auto* cell = new TableViewCell(TableViewCell::Style::Default, kCellIdentifier);
    cell->contentView()->setBackgroundColor(Qt::white);
    if (index_) {
        index_->bar()->setUserInteractionEnabled(true);
    }
    auto* head = new ImageView(QRectF(0, 3.5, 48, 48));
    const QString image = headImageName(colleague.sex);
    if (!image.isEmpty()) {
        // Drawn round with smooth edges; clipping the view would cut it in steps.
        head->setImage(CircleHeadView::circleImage(Image::named(image), 2));
    }
    cell->contentView()->addSubview(head);
    auto* name = new Label(QRectF(48, 0, 200, kRowHeight));
    name->setText(colleague.sname);
    cell->contentView()->addSubview(name);
    return cell;
}

void SalesListController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const QList<SalesData> section = sections_.colleaguesIn(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= section.size()) {
        return;
    }
    confirmForward(section.at(indexPath.row));
}

void SalesListController::confirmForward(const SalesData& colleague) {
    const AlertPresenter::Alert alert{QString(),
                                      QStringLiteral("确定将客户转发给%1").arg(colleague.sname),
                                      {QStringLiteral("否"), QStringLiteral("是")}};
    AlertPresenter::current()->show(alert, guarded(this, [this, colleague](int buttonIndex) {
                                        if (buttonIndex == 1) {
                                            forward(colleague);
                                        }
                                    }));
}

void SalesListController::forward(const SalesData& colleague) {
    if (forwarding_) {
        return;
    }
    forwarding_ = true;
    ReportManager::reportForwardPageSouce(qint32(source_), qint32(customerSegmentIndex_));
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly, QStringLiteral("转发中.."));
    const std::optional<MUserInfo> user = UserInfo::User();
    const qint64 did = user ? user->companyID.value_or(0) : 0;
    const qint64 sid = user ? user->userId.value_or(0) : 0;
    const qint64 cid = cid_;
    // The prompt, the message and the notice to the customer book are the app's, not the
    // list's: they happen even when the list was closed while the request ran.
    RKSHttpRequestCustomer::postForwardWithDid(
        did, sid, colleague.sid, cid,
        [self = QPointer<SalesListController>(this), colleague, cid](const QString& message) {
            if (self) {
                self->forwardSucceeded(colleague);
            }
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kMessageSeconds,
                                                         message);
            NotificationCenter::defaultCenter().post(kCustomerForwardSuccessNotification, cid);
        },
        [self = QPointer<SalesListController>(this), colleague](const QString& message) {
            if (self) {
                self->forwardFailed(colleague);
            }
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kMessageSeconds,
                                                         message);
        });
    if (SalesListProtocol* receiver = delegate()) {
        receiver->selectedSales(colleague.sid, cid_, colleague.sname);
    }
}

void SalesListController::forwardSucceeded(const SalesData& colleague) {
    forwarding_ = false;
    closeAfterForward();
    if (SalesListProtocol* receiver = delegate()) {
        receiver->forwardSuccess(colleague.sid, cid_, colleague.sname);
    }
}

void SalesListController::forwardFailed(const SalesData& colleague) {
    forwarding_ = false;
    if (SalesListProtocol* receiver = delegate()) {
        receiver->forwardFailed(colleague.sid, cid_, colleague.sname);
    }
}

void SalesListController::closeAfterForward() {
    NavigationController* stack = navigationController();
    if (!stack) {
        return;
    }
    if (source_ == FromCustomerDetail && customerDetailSource_ != kDetailOpenedFromSearch) {
        stack->popToRootViewControllerAnimated(true);
    } else {
        stack->popViewControllerAnimated(true);
    }
}
