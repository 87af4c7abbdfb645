#include "app/TitledScreen.h"
#include "customers/CustomerBookListModel.h"
#include "customers/CustomerBookSelectedController.h"
#include "customers/CustomerCell.h"
#include "customers/CustomerSearchController.h"
#include "customers/CustomerView.h"
#include "customers/PendingMessageCell.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DatabaseQueue.h"
#include "data/store/PendingMessageDB.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/PullTableView.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "session/GlobalManager.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "sync/SyncFixture.h"

#include <gtest/gtest.h>

#include <future>

namespace {

const QString kNoMatch = QStringLiteral("未找到匹配的客户");
const QString kGone = QStringLiteral("用户已不存在");

CustomerBookEntity customer(qint64 cid, const QString& name, const QString& fullPinyin,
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

PendingMessageEntity lead(qint64 cid, const QString& name, const QString& alias = {}) {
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

// ---- The picker that searches ------------------------------------------------------------------

class SearchPicker : public Pickers {
protected:
    // The stores are filled for the first picker opened.
    void open(CustomerSearchDelegate* delegate) {
        if (!filled_) {
            fillStores();
            filled_ = true;
        }
        picker = new CustomerSearchController(delegate);
        push(picker);
    }

    void type(const QString& text) {
        Ui::typeInto(picker->textField(), text);
        settle();
    }

    void settle() {
        ASSERT_TRUE(waitFor([&] { return !picker->results()->isSearching(); }));
        window->layoutIfNeeded();
    }

    void tapSegment(int index) {
        SegmentedControl* segments = picker->segmentedControl();
        const QRectF bounds = segments->bounds();
        Finger::tap(window.get(),
                    segments->convertPoint(QPointF(bounds.width() * (index + 0.5) / 2, bounds.height() / 2),
                                           nullptr));
        settle();
    }

    void tapRow(int row) {
        TableView* list = picker->results()->tableView();
        const QRectF rect = list->rectForRowAtIndexPath(IndexPath::forRow(row, 0));
        Finger::tap(window.get(), list->convertPoint(QPointF(160, rect.center().y()), nullptr));
    }

    QStringList shownNames() const {
        QStringList names;
        for (const CustomerSearchResults::Result& result : picker->results()->datas()) {
            names.append(CustomerSearchResults::showNameOf(result));
        }
        return names;
    }

    QPointer<CustomerSearchController> picker;

private:
    bool filled_ = false;
};

TEST_F(SearchPicker, AnEmptyFieldShowsNothingUntilClearedOrTheSegmentChanges) {
    open(&chooser);
    EXPECT_TRUE(picker->results()->datas().isEmpty());
    EXPECT_FALSE(Ui::shows(window.get(), kNoMatch)) << "nothing typed yet";
    EXPECT_EQ(picker->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(picker->segmentedControl()->isEnabledForSegment(1));

    type(QStringLiteral("王"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("王岳川")});
    EXPECT_NE(dynamic_cast<PendingMessageCell*>(
                  picker->results()->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))),
              nullptr);

    tapSegment(1);
    EXPECT_EQ(picker->curSelectedIndex(), 1);
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("王星驰"), QStringLiteral("小王")}))
        << "the other store with the current text, at once";
    EXPECT_NE(dynamic_cast<CustomerCell*>(
                  picker->results()->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))),
              nullptr);
    ScreenShots::save(window.get(), QStringLiteral("picker-search"));

    Ui::clear(picker->textField());
    settle();
    EXPECT_TRUE(picker->results()->datas().isEmpty());
    EXPECT_TRUE(Ui::shows(window.get(), kNoMatch));

    tapSegment(0);
    EXPECT_TRUE(Ui::shows(window.get(), kNoMatch)) << "a segment change with an empty field";
}

TEST_F(SearchPicker, AnAnswerOvertakenByALaterSearchIsNeverShown) {
    open(&chooser);
    // The lead store answers only when let go; the book answers at once.
    std::promise<void> letGo;
    std::shared_future<void> held = letGo.get_future().share();
    DBHelper::sharedInstance()->database()->async([held](SQLite::Database&) { held.wait(); }, [](bool) {});
    Ui::typeInto(picker->textField(), QStringLiteral("王"));
    SegmentedControl* segments = picker->segmentedControl();
    Finger::tap(window.get(),
                segments->convertPoint(QPointF(segments->bounds().width() * 0.75, 13), nullptr));
    ASSERT_TRUE(waitFor([&] {
        return shownNames() == QStringList({QStringLiteral("王星驰"), QStringLiteral("小王")});
    }));

    letGo.set_value();
    settle();
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("王星驰"), QStringLiteral("小王")}));
}

TEST_F(SearchPicker, AChosenCustomerGoesAsNameAndPhoneAndTheIdItsRecordsAreReadByAndThePickerCloses) {
    const struct {
        const char* name;
        int segment;
        QString typed;
        QString shown;
        QString phone;
        qint64 cid;
    } cases[] = {
        {"a pending lead", 0, QStringLiteral("赵"), QStringLiteral("老赵"), QStringLiteral("13900008002"), 8002},
        {"a customer of the book", 1, QStringLiteral("xiaowang"), QStringLiteral("小王"),
         QStringLiteral("13700007002"), 7002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Chooser told;
        open(&told);
        tapSegment(c.segment);
        type(c.typed);
        ASSERT_EQ(shownNames(), QStringList{c.shown});
        tapRow(0);
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
        EXPECT_EQ(told.names, QStringList{c.shown}) << "the alias before the name";
        EXPECT_EQ(told.phones, QStringList{c.phone});
        EXPECT_EQ(told.cids, QList<qint64>{c.cid});
    }
}

TEST_F(SearchPicker, WithoutADelegateThePickerStillCloses) {
    open(nullptr);
    type(QStringLiteral("赵"));
    ASSERT_EQ(shownNames(), QStringList{QStringLiteral("老赵")});
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_TRUE(chooser.names.isEmpty());
}

TEST_F(SearchPicker, ACustomerThatLeftItsStoreKeepsThePickerOpen) {
    open(&chooser);
    type(QStringLiteral("赵"));
    ASSERT_TRUE(DBHelper::sharedInstance()->pendingMessageDB()->deleteCustomerSQL(lead(8002, QString())));
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return prompt() && prompt()->subInfo.toString() == kGone; }));
    EXPECT_EQ(stack->topViewController(), picker.data());
    EXPECT_TRUE(chooser.names.isEmpty());
}

TEST_F(SearchPicker, CancelClosesWithoutAChoice) {
    open(&chooser);
    type(QStringLiteral("王"));
    Finger::tap(window.get(),
                picker->cancelBtn()->convertPoint(picker->cancelBtn()->bounds().center(), nullptr));
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_TRUE(chooser.names.isEmpty());
}

// ---- The customer-book picker ----------------------------------------------------------------

class BookPicker : public Pickers {
protected:
    void open(CustomerBookSelectedDelegate* delegate) {
        picker = new CustomerBookSelectedController(delegate);
        push(picker);
    }

    // The tab's lists, built over `customers` and shared as the tab shares them.
    void shareTabLists(const QList<CustomerBookEntity>& customers) {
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

TEST_F(BookPicker, TheTabsListsShowWithoutTheStoreOrAWaitingPrompt) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
                   customer(2, QStringLiteral("李北辰"), QStringLiteral("libeichen"))});
    DBHelperCustomerBook::sharedInstance()->Close();
    open(&chooser);
    EXPECT_FALSE(waitingPromptShown());
    EXPECT_TRUE(picker->tableView()->isRefreshing());
    EXPECT_EQ(picker->uidata(), GlobalManager::shareInstance().customerBookUIData());
    complete();
    EXPECT_FALSE(picker->tableView()->isRefreshing());
    EXPECT_EQ(sections(), QStringList({QStringLiteral("L"), QStringLiteral("W")}));
    EXPECT_EQ(picker->indexBar()->titles(), sections());
    EXPECT_EQ(picker->indexBar()->superview(), window.get());
    ScreenShots::save(window.get(), QStringLiteral("picker-customer-book"));

    tapRow(1, 0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_EQ(chooser.cids, QList<qint64>{1});
    EXPECT_EQ(picker ? picker->indexBar()->superview() : nullptr, nullptr) << "leaving removes the index bar";
}

TEST_F(BookPicker, TheIndexBarStandsBesideTheCardsNotOverThem) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
                   customer(2, QStringLiteral("李北辰"), QStringLiteral("libeichen"))});
    open(&chooser);
    complete();
    const auto inWindow = [](View* view) {
        return QRectF(view->convertPoint(QPointF(0, 0), nullptr), view->bounds().size());
    };
    const QRectF bar = inWindow(picker->indexBar());
    ASSERT_FALSE(picker->tableView()->visibleCells().isEmpty());
    for (TableViewCell* cell : picker->tableView()->visibleCells()) {
        auto* row = dynamic_cast<CustomerCell*>(cell);
        ASSERT_NE(row, nullptr);
        const QRectF card = inWindow(row->customerView()->backView());
        EXPECT_LE(card.right(), bar.left()) << row->customerView()->data().name.toStdString();
        EXPECT_GT(card.width(), bar.width()) << "a card still fills the row beside the bar";
    }
}

TEST_F(BookPicker, WithoutTheTabsListsItBuildsItsOwnWithHashLast) {
    fillStores();
    open(&chooser);
    EXPECT_TRUE(waitingPromptShown());
    ASSERT_TRUE(waitFor([&] { return picker->uidata()->nameLetter.size() == 4; }));
    complete();
    EXPECT_EQ(sections(), QStringList({QStringLiteral("L"), QStringLiteral("W"), QStringLiteral("X"),
                                       QStringLiteral("#")}))
        << "the alias names the section, and \"#\" comes last";
    EXPECT_FALSE(waitingPromptShown());
    EXPECT_NE(picker->uidata(), GlobalManager::shareInstance().customerBookUIData());
}

TEST_F(BookPicker, AnEmptyBookGivesNoSections) {
    open(&chooser);
    // The build answers on the main thread; the second after it is driven while waiting.
    ASSERT_TRUE(waitFor([&] {
        Clock::advance(CustomerBookSelectedController::kCompleteDelaySeconds);
        return !picker->tableView()->isRefreshing();
    }));
    EXPECT_EQ(picker->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(picker->indexBar()->titles().isEmpty());
}

TEST_F(BookPicker, WithoutADelegateATapLeavesThePickerOpen) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi"))});
    open(nullptr);
    complete();
    tapRow(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->topViewController(), picker.data());
}

TEST_F(BookPicker, RowsFollowTheTabsChangesAndATapPicksTheCustomerShown) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
                   customer(2, QStringLiteral("王凌云"), QStringLiteral("wanglingyun")),
                   customer(3, QStringLiteral("李北辰"), QStringLiteral("libeichen"))});
    open(&chooser);
    complete();
    ASSERT_EQ(picker->tableView()->numberOfRowsInSection(1), 2);

    // The tab drops a customer, then another arrives under a new letter.
    CustomerBookEntity gone = customer(2, QStringLiteral("王凌云"), QStringLiteral("wanglingyun"));
    gone.updateType = 0;
    tabModel->modifyData({gone});
    CustomerBookEntity arrived = customer(4, QStringLiteral("艾华岳"), QStringLiteral("aihuayue"));
    arrived.updateType = 1;
    tabModel->modifyData({arrived});
    window->layoutIfNeeded();
    EXPECT_EQ(sections(), QStringList({QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("W")}));
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(2), 1);
    EXPECT_EQ(picker->indexBar()->titles(), sections());

    tapRow(2, 0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_EQ(chooser.cids, QList<qint64>{1});
}

} // namespace
