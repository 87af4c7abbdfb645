/*
 * Tests the two screens on which a customer is chosen: one that searches the leads and the
 * customer book by text, and one that lists the book by letter. Each test opens a picker on a host
 * page, types or taps like a user, and then checks what the delegate was told and whether the
 * picker closed. Searches and list builds answer later, so a test has to wait for them to end
 * before it reads rows or taps one. The letter picker takes its lists from the tab when those are
 * ready and builds its own from the store otherwise.
 */
#include "PickersFixture.h"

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
#include "kit/widgets/KQPromptView.h"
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

#include <gtest/gtest.h>

#include <future>

namespace {

const QString kNoMatch = QStringLiteral("未找到匹配的客户");
const QString kGone = QStringLiteral("用户已不存在");

// ---- The picker that searches ------------------------------------------------------------------

class SearchPicker : public Pickers {
protected:
    // The stores are filled for the first picker opened.
    void open(CustomerSearchDelegate* delegate) {
        // A test may open several pickers in turn, as the one with the table of cases does.
        // Filling the stores once keeps the same customers from being put in again.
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
        // Rows are valid only after the search has ended and the table has been laid out. An
        // ASSERT leaves just this function, so after a timeout the test itself goes on.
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
            // Names are read the way the cells show them, so an alias appears here in place of the
            // name.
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
    // The cell's class tells which store the row came from: a lead has a PendingMessageCell, a
    // customer of the book a CustomerCell.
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

    // Clearing differs from never having typed: the list is empty both times, but the no-match
    // text appears only after the clearing.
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
    // A shared future can be copied into the job handed to the queue, which a plain future cannot.
    std::shared_future<void> held = letGo.get_future().share();
    // The job blocks the lead store's queue until the promise is kept, so the search typed next
    // has to wait behind it. If the test stops early, the promise's destructor makes the future
    // ready and frees the queue.
    DBHelper::sharedInstance()->database()->async([held](SQLite::Database&) { held.wait(); }, [](bool) {});
    // Typed directly and not through type(), which would wait for the held search to end and time
    // out.
    Ui::typeInto(picker->textField(), QStringLiteral("王"));
    SegmentedControl* segments = picker->segmentedControl();
    Finger::tap(window.get(),
                segments->convertPoint(QPointF(segments->bounds().width() * 0.75, 13), nullptr));
    ASSERT_TRUE(waitFor([&] {
        return shownNames() == QStringList({QStringLiteral("王星驰"), QStringLiteral("小王")});
    }));

    // Now the older lead search can answer, after the book's result is already on screen. That
    // late answer must be dropped, so the names have to stay as they were.
    letGo.set_value();
    settle();
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("王星驰"), QStringLiteral("小王")}));
}

TEST_F(SearchPicker, AChosenCustomerGoesAsNameAndPhoneAndTheIdItsRecordsAreReadByAndThePickerCloses) {
    // One case for each store. The expected cid is the customer's own id there, and the second
    // case also shows that pinyin finds a customer.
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
        // A new chooser for each case, so each list must hold exactly one entry and a choice
        // reported twice would fail.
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
    // Removes the lead after it was listed, so the row on screen is stale. The tap has to look the
    // customer up again and report it gone, without telling the delegate.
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

TEST_F(BookPicker, TheTabsListsShowWithoutTheStoreOrAWaitingPrompt) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
                   customer(2, QStringLiteral("李北辰"), QStringLiteral("libeichen"))});
    // With the store closed, the rows can only come from the lists the tab shares.
    DBHelperCustomerBook::sharedInstance()->Close();
    open(&chooser);
    EXPECT_FALSE(waitingPromptShown());
    // The lists are there at once, but the table counts as refreshing until complete() has run.
    EXPECT_TRUE(picker->tableView()->isRefreshing());
    EXPECT_EQ(picker->uidata(), GlobalManager::shareInstance().customerBookUIData());
    complete();
    EXPECT_FALSE(picker->tableView()->isRefreshing());
    // The customers were shared with W first, so this order shows that the sections are sorted by
    // letter.
    EXPECT_EQ(sections(), QStringList({QStringLiteral("L"), QStringLiteral("W")}));
    EXPECT_EQ(picker->indexBar()->titles(), sections());
    EXPECT_EQ(picker->indexBar()->superview(), window.get());
    ScreenShots::save(window.get(), QStringLiteral("picker-customer-book"));

    // Section 1 is W, which holds customer 1.
    tapRow(1, 0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_EQ(chooser.cids, QList<qint64>{1});
    // The picker may already be deleted once it has closed, so the pointer is tested before the
    // bar is read. Either way the bar must not be left in the window.
    EXPECT_EQ(picker ? picker->indexBar()->superview() : nullptr, nullptr) << "leaving removes the index bar";
}

TEST_F(BookPicker, TheIndexBarStandsBesideTheCardsNotOverThem) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi")),
                   customer(2, QStringLiteral("李北辰"), QStringLiteral("libeichen"))});
    open(&chooser);
    complete();
    // The bar hangs in the window and the cards in table cells, so both are converted to window
    // coordinates before their edges are compared.
    const auto inWindow = [](View* view) {
        return QRectF(view->convertPoint(QPointF(0, 0), nullptr), view->bounds().size());
    };
    const QRectF bar = inWindow(picker->indexBar());
    // Without visible cells the loop would check nothing and the test would pass for no reason.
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
    // The build runs apart from the test, so its four letters are waited for before the refresh is
    // completed.
    ASSERT_TRUE(waitFor([&] { return picker->uidata()->nameLetter.size() == 4; }));
    complete();
    EXPECT_EQ(sections(), QStringList({QStringLiteral("L"), QStringLiteral("W"), QStringLiteral("X"),
                                       QStringLiteral("#")}))
        << "the alias names the section, and \"#\" comes last";
    EXPECT_FALSE(waitingPromptShown());
    // Lists built from the store belong to this picker alone and must not replace the ones the tab
    // shares.
    EXPECT_NE(picker->uidata(), GlobalManager::shareInstance().customerBookUIData());
}

TEST_F(BookPicker, AnEmptyBookGivesNoSectionsAndSaysSo) {
    UserInfo::setLastUpdateTime(1700000000000);
    open(&chooser);
    // The build answers on the main thread; the second after it is driven while waiting.
    ASSERT_TRUE(waitFor([&] {
        // The clock moves on at every poll because the delay starts only when the build has
        // answered, at a moment the test cannot know.
        Clock::advance(CustomerBookSelectedController::kCompleteDelaySeconds);
        return !picker->tableView()->isRefreshing();
    }));
    window->layoutIfNeeded();
    EXPECT_EQ(picker->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(picker->indexBar()->titles().isEmpty());
    EXPECT_TRUE(Ui::shows(window.get(), KQPromptView::textForType(3))) << "the book's own word for it";
}

// The tab shares its lists before its first build ends: empty, they give way to the store's.
TEST_F(BookPicker, TheTabsListsNotBuiltYetGiveWayToTheStore) {
    fillStores();
    shareTabLists({});
    open(&chooser);
    ASSERT_TRUE(waitFor([&] { return picker->uidata()->nameLetter.size() == 4; }));
    complete();
    EXPECT_EQ(picker->tableView()->numberOfSections(), 4);
    EXPECT_FALSE(Ui::shows(window.get(), KQPromptView::textForType(3)));
}

TEST_F(BookPicker, WithoutADelegateATapLeavesThePickerOpen) {
    shareTabLists({customer(1, QStringLiteral("王星驰"), QStringLiteral("wangxingchi"))});
    open(nullptr);
    complete();
    tapRow(0, 0);
    // Gives queued work a chance to run, so that a picker that wrongly closes a little later would
    // be noticed.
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
    // An updateType of 0 takes the customer out of the lists, and the 1 given to the next entity
    // puts that one in.
    gone.updateType = 0;
    tabModel->modifyData({gone});
    CustomerBookEntity arrived = customer(4, QStringLiteral("艾华岳"), QStringLiteral("aihuayue"));
    arrived.updateType = 1;
    tabModel->modifyData({arrived});
    window->layoutIfNeeded();
    // The new A section comes first and pushes L from 0 to 1 and W from 1 to 2. The picker has to
    // follow in its table and its index bar alike.
    EXPECT_EQ(sections(), QStringList({QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("W")}));
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(2), 1);
    EXPECT_EQ(picker->indexBar()->titles(), sections());

    // Customer 1 is the only one left under W, now section 2. A picker that still used the old
    // section numbers would not find the customer shown there.
    tapRow(2, 0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_EQ(chooser.cids, QList<qint64>{1});
}

} // namespace
