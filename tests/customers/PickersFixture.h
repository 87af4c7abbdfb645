#pragma once

#include "app/TitledScreen.h"
#include "customers/CustomerBookListModel.h"
#include "customers/CustomerBookSelectedController.h"
#include "customers/CustomerBookSelectedDelegate.h"
#include "customers/CustomerSearchDelegate.h"
#include "customers/PendingMessageEntity.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/PendingMessageDB.h"
#include "data/sync/CustomerDownloadManager.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/PullTableView.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "session/GlobalManager.h"
#include "support/Finger.h"
#include "sync/SyncFixture.h"

#include <QPointer>

#include <memory>
#include <optional>

// The customer pickers' harness: sample customers and leads, a delegate that keeps what is
// picked, and the window the pickers are pushed in.

inline CustomerBookEntity customer(qint64 cid, const QString& name, const QString& fullPinyin,
                                   const QString& alias = {}, const QString& aliasPinyin = {}) {
    CustomerBookEntity entry;
    entry.cid = cid;
    entry.name = name;
    entry.nameFullPY = fullPinyin;
    entry.alias = alias;
    entry.aliasFullPY = aliasPinyin;
    entry.phone = QStringLiteral("1370000%1").arg(cid, 4, 10, QLatin1Char('0'));
    entry.sex = int(cid % 2) + 1;
    entry.marklevel = QStringLiteral("B");
    entry.tracestate = QStringLiteral("邀约");
    entry.specname = QStringLiteral("华岳青峰 2.0L");
    entry.mobilelocation = QStringLiteral("上海");
    entry.lasttracerecord = QStringLiteral("想看北辰的新款");
    entry.contacttime = 1700000000 + cid;
    return entry;
}

inline PendingMessageEntity lead(qint64 cid, const QString& name, const QString& alias = {}) {
    PendingMessageEntity entry;
    entry.cid = cid;
    entry.name = name;
    entry.alias = alias;
    entry.phone = QStringLiteral("1390000%1").arg(cid, 4, 10, QLatin1Char('0'));
    entry.sex = 2;
    entry.marklevel = QStringLiteral("H");
    entry.specname = QStringLiteral("凌云 1.5T");
    entry.mobilelocation = QStringLiteral("广州");
    return entry;
}

class Chooser : public QObject, public CustomerSearchDelegate, public CustomerBookSelectedDelegate {
public:
    void selectedCustomer(const QString& showName, const QString& phone, qint64 cid) override {
        names.append(showName);
        phones.append(phone);
        cids.append(cid);
    }
    void selectedCustomer(const CustomerBookEntity& entry) override { cids.append(entry.cid); }

    QStringList names;
    QStringList phones;
    QList<qint64> cids;
};

// The signed-in salesperson's window with a stack whose root stands for the screen that opens
// a picker; stores filled by the test, timers driven by it.
class Pickers : public SyncFixture {
protected:
    explicit Pickers(FakeData data = FakeData::demo()) : SyncFixture(std::move(data)) {}

    void SetUp() override {
        SyncFixture::SetUp();
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewOnly);
        Clock::setTimersDriven(true);
        GlobalManager::shareInstance().setCustomerBookUIData(nullptr);
        GlobalManager::shareInstance().setCustomerBookListModel(nullptr);
        window = std::make_unique<Window>();
        host = new TitledScreen(QStringLiteral("host"));
        stack = new BaseNavigationController(host);
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    void TearDown() override {
        window.reset();
        CustomerDownloadManager::shareInstance()->cancelDownload();
        GlobalManager::shareInstance().setCustomerBookUIData(nullptr);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewOnly);
        Clock::setTimersDriven(false);
        SyncFixture::TearDown();
    }

    void fillStores() {
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->addCustomerList({
            customer(7001, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
            customer(7002, QStringLiteral("王凌云"), QStringLiteral("wanglingyun"), QStringLiteral("小王"),
                     QStringLiteral("xiaowang")),
            customer(7003, QStringLiteral("8号客户"), QStringLiteral("8haokehu")),
            customer(7004, QStringLiteral("李北辰"), QStringLiteral("libeichen")),
        }));
        ASSERT_TRUE(DBHelper::sharedInstance()->pendingMessageDB()->addCustomerList({
            lead(8001, QStringLiteral("王岳川")),
            lead(8002, QStringLiteral("赵华岳"), QStringLiteral("老赵")),
        }));
        UserInfo::setLastUpdateTime(1700000000000);
    }

    void push(ViewController* picker) {
        stack->pushViewController(picker, false);
        window->layoutIfNeeded();
    }

    static std::optional<ZRPromptEntity> prompt() { return ZRPrompt::shareInstance().currentPromptInfo(); }
    static bool waitingPromptShown() {
        return (prompt() && prompt()->type == ZRPromptTypes::WaitingViewOnly) ||
               ZRPrompt::shareInstance().isPromptInfoInWaittingList(ZRPromptTypes::WaitingViewOnly);
    }

    std::unique_ptr<Window> window;
    TitledScreen* host = nullptr;
    BaseNavigationController* stack = nullptr;
    Chooser chooser;
};

class BookPicker : public Pickers {
protected:
    using Pickers::Pickers;

    void open(CustomerBookSelectedDelegate* delegate) {
        picker = new CustomerBookSelectedController(delegate);
        push(picker);
    }

    // The tab's lists, built over `customers` and shared as the tab shares them, the book
    // downloaded.
    void shareTabLists(const QList<CustomerBookEntity>& customers) {
        UserInfo::setLastUpdateTime(1700000000000);
        tabModel = std::make_unique<CustomerBookListModel>(std::make_shared<CustomerBookUIData>(),
                                                           [customers] { return customers; });
        tabModel->loadDataFromDB();
        ASSERT_TRUE(waitFor([&] { return !tabModel->isBuilding(); }));
        GlobalManager::shareInstance().setCustomerBookUIData(tabModel->data());
        GlobalManager::shareInstance().setCustomerBookListModel(tabModel.get());
    }

    void complete() {
        Clock::advance(CustomerBookSelectedController::kCompleteDelaySeconds);
        window->layoutIfNeeded();
    }

    QStringList sections() const {
        QStringList titles;
        for (int section = 0; section < picker->tableView()->numberOfSections(); ++section) {
            titles.append(picker->uidata()->nameLetter.value(section));
        }
        return titles;
    }

    void tapRow(int section, int row) {
        TableView* list = picker->tableView();
        const QRectF rect = list->rectForRowAtIndexPath(IndexPath::forRow(row, section));
        Finger::tap(window.get(),
                    list->convertPoint(QPointF(150, rect.center().y() - list->contentOffset().y()), nullptr));
    }

    std::unique_ptr<CustomerBookListModel> tabModel;
    QPointer<CustomerBookSelectedController> picker;
};
