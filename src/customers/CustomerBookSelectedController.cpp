#include "customers/CustomerBookSelectedController.h"

#include "customers/CustomerBookListModel.h"
#include "customers/CustomerCell.h"
#include "customers/CustomerView.h"
#include "data/net/UserInfo.h"
#include "data/sync/CustomerDownloadManager.h"
#include "kit/base/CommonControl.h"
#include "kit/base/PullTableView.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/PromptView.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableIndexBar.h"
#include "session/GlobalManager.h"

#include <algorithm>

namespace {

const QString kCellIdentifier = QStringLiteral("CustomerBookSelectedCell");

} // namespace

const QString CustomerBookSelectedController::kDownloadFailedText = QStringLiteral("客户下载失败，下拉重试");

CustomerBookSelectedController::CustomerBookSelectedController(CustomerBookSelectedDelegate* delegate,
                                                               QObject* parent)
    : TableControllerEx(parent) {
    delegate_.set(delegate);
}

CustomerBookSelectedController::~CustomerBookSelectedController() {
    if (waitingPrompt_) {
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewOnly);
    }
}

void CustomerBookSelectedController::viewDidLoad() {
    TableControllerEx::viewDidLoad();
    index_ = new KeyWindowIndexBar(
        this, {KQFlatSettings::pickerIndexText(), KQFlatSettings::pickerLetterBubbleFont(),
               KQFlatSettings::pickerLetterBubbleText(), KQFlatSettings::pickerLetterBubble()});
    index_->bar()->setBarBackgroundColor(Qt::transparent);
    tableView()->setRefreshing(true);
    tableView()->setLoadMoreEnabled(false);
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView()->setBackgroundColor(KQFlatSettings::bookBackground());
    view()->setBackgroundColor(KQFlatSettings::bookBackground());
    uidata_ = std::make_shared<CustomerBookUIData>();
    initNavigationBarButtonItem();
    CustomerDownloadManager* downloads = CustomerDownloadManager::shareInstance();
    connect(downloads, &CustomerDownloadManager::progressed, this, [this](double fraction) {
        if (downloadBar_) {
            downloadBar_->setProgress(fraction, true);
        }
    });
    connect(downloads, &CustomerDownloadManager::ended, this, [this](bool written) {
        if (downloadBar_) {
            downloadEnded(written);
        }
    });
    loadData();
}

void CustomerBookSelectedController::viewWillAppear(bool animated) {
    TableControllerEx::viewWillAppear(animated);
    if (index_) {
        index_->placeOnKeyWindow();
    }
}

void CustomerBookSelectedController::viewWillDisappear(bool animated) {
    TableControllerEx::viewWillDisappear(animated);
    if (index_) {
        index_->takeOffWindow();
    }
}

View* CustomerBookSelectedController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("我的客户"));
}

BarButtonItem* CustomerBookSelectedController::createLeftButton() {
    return CommonControl().createPopBackBarButtonItem(this);
}

// ---- Loading -------------------------------------------------------------------------------

void CustomerBookSelectedController::pullRefreshTriggered(PullTableView*) {
    loadData();
}

void CustomerBookSelectedController::loadData() {
    if (!UserInfo::isCustomerBookHadDownload()) {
        downloadBook();
        return;
    }
    GlobalManager& global = GlobalManager::shareInstance();
    // Empty, the tab's lists may be waiting for the tab's first build: the store says whether
    // the book is.
    const std::shared_ptr<CustomerBookUIData> shared = global.customerBookUIData();
    if (shared && !shared->nameLetter.isEmpty()) {
        uidata_ = shared;
        CustomerBookListModel* model = global.customerBookListModel();
        follow(model && model->data() == shared ? model : nullptr);
        const quint64 serial = ++loadSerial_;
        Dispatch::after(kCompleteDelaySeconds, this, [this, serial] {
            if (serial == loadSerial_) {
                completedLoadData();
            }
        });
        return;
    }
    loadDataFromDB();
}

// The tab's download, started here when none is under way; the manager starts no second one
// while one runs, so this picker and the tab follow the same.
void CustomerBookSelectedController::downloadBook() {
    ++loadSerial_;
    follow(nullptr);
    PromptView::hidePrompt(tableView());
    CustomerDownloadManager* downloads = CustomerDownloadManager::shareInstance();
    downloads->downloadCustomerBook(false);
    if (!downloads->isDownloading()) {
        downloadEnded(false);
        return;
    }
    if (!downloadBar_) {
        downloadBar_ = new CustomerDownloadBar;
        view()->addSubview(downloadBar_);
    }
    downloadBar_->setProgress(std::max(CustomerDownloadBar::kFirstProgress, downloads->downloadProgress()),
                              true);
}

// A written book is listed from the store, as it stands now; the tab's lists may not hold it yet.
void CustomerBookSelectedController::downloadEnded(bool written) {
    if (CustomerDownloadBar* bar = downloadBar_) {
        downloadBar_.clear();
        bar->removeFromSuperview();
        bar->deleteLater();
    }
    if (written) {
        loadDataFromDB();
        return;
    }
    stopPullRefresh();
    PromptView::showPromptWithText(tableView(), kDownloadFailedText);
}

void CustomerBookSelectedController::loadDataFromDB() {
    follow(nullptr);
    if (!waitingPrompt_) {
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingViewOnly);
        waitingPrompt_ = true;
    }
    const quint64 serial = ++loadSerial_;
    // The build of the customer-book tab, into lists of this screen's own.
    auto* build = new CustomerBookListModel(std::make_shared<CustomerBookUIData>(), this);
    connect(build, &CustomerBookListModel::changed, this,
            [this, build, serial](const CustomerBookChange& change) {
                if (change.kind != CustomerBookChange::Kind::BuildFinished) {
                    return;
                }
                if (serial == loadSerial_) {
                    uidata_ = build->data();
                    Dispatch::after(kCompleteDelaySeconds, this, [this, serial] {
                        if (serial == loadSerial_) {
                            completedLoadData();
                        }
                    });
                }
                build->deleteLater();
            });
    build->loadDataFromDB();
}

void CustomerBookSelectedController::completedLoadData() {
    stopPullRefresh();
    showLists();
    if (waitingPrompt_) {
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewOnly);
        waitingPrompt_ = false;
    }
}

void CustomerBookSelectedController::showLists() {
    tableView()->reloadData();
    if (uidata_->nameLetter.isEmpty()) {
        PromptView::showCustomerBookPromptWithHandler(tableView());
    } else {
        PromptView::hidePrompt(tableView());
    }
    if (index_) {
        index_->setTitles(uidata_->nameLetter);
    }
}

void CustomerBookSelectedController::follow(CustomerBookListModel* model) {
    if (followed_ == model) {
        return;
    }
    if (followed_) {
        disconnect(followed_, nullptr, this, nullptr);
    }
    followed_ = model;
    if (model) {
        connect(model, &CustomerBookListModel::changed, this,
                [this](const CustomerBookChange& change) { sharedListsChanged(change); });
    }
}

void CustomerBookSelectedController::sharedListsChanged(const CustomerBookChange& change) {
    // The tab changes the shared lists in place; the rows are read again from them at once,
    // so a row always names the customer it shows.
    using Kind = CustomerBookChange::Kind;
    const bool letters = change.table == CustomerBookChange::Table::Letter;
    if (change.kind == Kind::BuildFinished || (letters && change.kind != Kind::BuildStarted)) {
        showLists();
    }
}

// ---- Rows ----------------------------------------------------------------------------------

CustomerBookUIData::Entry CustomerBookSelectedController::getDataSectionIndex(int section, int row) const {
    if (!uidata_ || section < 0 || section >= uidata_->nameLetter.size()) {
        return nullptr;
    }
    return uidata_->nameDictionary.value(uidata_->nameLetter.at(section)).value(row);
}

int CustomerBookSelectedController::numberOfSectionsInTableView(TableView*) {
    return uidata_ ? int(uidata_->nameLetter.size()) : 0;
}

int CustomerBookSelectedController::numberOfRowsInSection(TableView*, int section) {
    if (!uidata_ || section < 0 || section >= uidata_->nameLetter.size()) {
        return 0;
    }
    return int(uidata_->nameDictionary.value(uidata_->nameLetter.at(section)).size());
}

TableViewCell* CustomerBookSelectedController::cellForRowAtIndexPath(TableView* tableView,
                                                                     const IndexPath& indexPath) {
    const CustomerBookUIData::Entry entry = getDataSectionIndex(indexPath.section, indexPath.row);
    const double width = tableView->frame().width();
    auto* cell = new CustomerCell(kCellIdentifier);
    cell->setFrame(QRectF(0, 0, width, kRowHeight));
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The cards end where the index bar begins, so its letters stand beside them.
    auto* card = new CustomerView(width, TableIndexBar::Width);
    card->setData(entry ? *entry : CustomerBookEntity());
    card->initView();
    card->refreshUI_All();
    card->setBackgroundColor(KQFlatSettings::bookBackground());
    cell->setCustomerView(card);
    return cell;
}

View* CustomerBookSelectedController::viewForHeaderInSection(TableView*, int section) {
    const double width = Screen::width();
    auto* header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::pickerSectionBackground());
    auto* label = new Label(QRectF(kHeaderInset, 0, width, kHeaderHeight));
    label->setText(uidata_ ? uidata_->nameLetter.value(section) : QString());
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBackgroundColor(KQFlatSettings::pickerSectionBackground());
    header->addSubview(label);
    return header;
}

void CustomerBookSelectedController::didSelectRowAtIndexPath(TableView* tableView,
                                                             const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    const CustomerBookUIData::Entry entry = getDataSectionIndex(indexPath.section, indexPath.row);
    CustomerBookSelectedDelegate* told = delegate_.get();
    if (!entry || !told) {
        return;
    }
    const CustomerBookEntity chosen = *entry;
    told->selectedCustomer(chosen);
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
