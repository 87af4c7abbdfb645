/*
 * Drives the screen that lists contact records and follow-up notes still waiting for upload, from
 * the database tables to the texts in its cells. The fixture puts a navigation stack into a
 * window; a test first fills the queues, then open() pushes the list and waits until it has
 * loaded. Records must be queued before open(), because the list keeps showing what it read at
 * that time. Results are read back from the cells, and taps go through the window as a user's
 * would.
 */
#include "data/ui/AsynQueueManagerController.h"

#include "data/store/ContactQueueDB.h"
#include "data/ui/NoUploadCell.h"
#include "data/store/TraceDB.h"
#include "data/UserDatabasesFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "kit/base/BaseNavigationController.h"
#include "support/Finger.h"
#include "support/TestPage.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

namespace {

// 2015-06-01 10:00:00 in Beijing.
constexpr qint64 kTen = 1433124000;

// The list pushed onto a stack in a window, over the queues of one user.
class NotUploadedList : public UserDatabasesFixture {
protected:
    void SetUp() override {
        UserDatabasesFixture::SetUp();
        // The expected time labels are Beijing times, so the zone is pinned; in UTC, kTen would
        // read 02:00:00.
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        // The page underneath gives the list something to go back to: the stack holds two
        // controllers after open() and one after going back.
        stack = new BaseNavigationController(new TestPage(QStringLiteral("客户")));
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
    }

    void TearDown() override {
        // The zone is set on Clock itself, not on the fixture, so it would otherwise carry over
        // into later tests in the same process.
        Clock::setTimeZone(std::nullopt);
        UserDatabasesFixture::TearDown();
    }

    AsynQueueManagerController* open() {
        auto* list = new AsynQueueManagerController;
        stack->pushViewController(list, false);
        // Loading finishes some time after the push, and counting rows earlier could find none.
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return list->isLoaded(); }));
        window.layoutIfNeeded();
        return list;
    }

    static void queueContact(const QString& name, qint64 cid, qint64 time, qint64 type) {
        ContactInfoData record;
        record.sid = 1001;
        record.cid = cid;
        record.name = name;
        record.phone = QStringLiteral("13911112222");
        record.contacttype = type;
        record.time = time;
        record.contacttime = time;
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(record), 0);
    }

    static void queueNote(const QString& name, qint64 cid, qint64 time, const QString& content) {
        TraceDetailEntity note;
        note.salesID = 1001;
        note.customerID = cid;
        note.customerName = name;
        note.phone = QStringLiteral("13633334444");
        note.time = time;
        note.marklevel = QStringLiteral("B级");
        note.tracestate = QStringLiteral("跟进");
        note.content = content;
        ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(note), 0);
    }

    // What each row of a section shows, its six labels joined by " | ".
    static QStringList rows(AsynQueueManagerController* list, int section) {
        QStringList shown;
        TableView* table = list->tableView();
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            // Brings the row into view without animation before its cell is asked for, so that
            // rows below the visible part can be read too.
            table->scrollToRowAtIndexPath(IndexPath::forRow(row, section), TableView::ScrollPosition::None, false);
            auto* cell = qobject_cast<NoUploadCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
            if (!cell) {
                // The placeholder keeps the texts aligned with the row numbers, and the null cell
                // is not dereferenced.
                shown.append(QStringLiteral("(no cell)"));
                continue;
            }
            shown.append(QStringList{cell->name()->text(), cell->sid()->text(), cell->cid()->text(),
                                     cell->phone()->text(), cell->time()->text(), cell->content()->text()}
                             .join(" | "));
        }
        return shown;
    }

    Window window;
    BaseNavigationController* stack = nullptr;
};

TEST_F(NotUploadedList, WithBothQueuesEmptyItShowsTheTwoHeadersAndNoRows) {
    AsynQueueManagerController* list = open();
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("未上传服务器内容")));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("联系记录(未上传)")));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("跟进记录(未上传)")));
    // Both sections exist even without records, which is why their headers can show above no rows.
    EXPECT_EQ(list->tableView()->numberOfSections(), 2);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 0);
    EXPECT_TRUE(list->tableView()->visibleCells().isEmpty());
}

TEST_F(NotUploadedList, RowsShowEachRecordNewestFirstInItsSection) {
    // The older record goes in first, so plain insertion order would fail the check below. The
    // times 7200 seconds apart read 08:00:00 and 10:00:00, and types 1 and 2 appear as the texts
    // for a phone call and a text message.
    queueContact(QStringLiteral("林晓雨"), 501, kTen - 7200, 1);
    queueContact(QStringLiteral("周子墨"), 502, kTen, 2);
    // A note shows its own content, whereas a contact row shows a text chosen by its type. The
    // offsets of -60 and +5 seconds give 09:59:00 and 10:00:05.
    queueNote(QStringLiteral("陈一帆"), 601, kTen - 60, QStringLiteral("想看白色的"));
    queueNote(QStringLiteral("许安然"), 602, kTen + 5, QStringLiteral("约周六到店"));
    AsynQueueManagerController* list = open();

    EXPECT_EQ(rows(list, 0),
              (QStringList{"姓名:周子墨 | sid:1001 | cid:502 | 电话:13911112222 | 时间:2015-06-01 10:00:00 | 内容:短信联系",
                           "姓名:林晓雨 | sid:1001 | cid:501 | 电话:13911112222 | 时间:2015-06-01 08:00:00 | 内容:电话联系"}));
    EXPECT_EQ(rows(list, 1),
              (QStringList{"姓名:许安然 | sid:1001 | cid:602 | 电话:13633334444 | 时间:2015-06-01 10:00:05 | 内容:约周六到店",
                           "姓名:陈一帆 | sid:1001 | cid:601 | 电话:13633334444 | 时间:2015-06-01 09:59:00 | 内容:想看白色的"}));
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), NoUploadCell::kHeight);
}

TEST_F(NotUploadedList, RecordsSentWhileItIsOpenStayListedAndARowTapChangesNothing) {
    queueContact(QStringLiteral("周子墨"), 502, kTen, 1);
    queueNote(QStringLiteral("许安然"), 602, kTen, QStringLiteral("约周六到店"));
    AsynQueueManagerController* list = open();
    const QStringList contacts = rows(list, 0);
    const QStringList notes = rows(list, 1);

    // The upload worker sends both meanwhile.
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    // The range expression is evaluated once, so the records to delete are fetched before the
    // first deletion.
    for (const ContactInfoData& record : database->contactQueueDB()->getAllContactData())
        database->contactQueueDB()->deleteContactDataWith(record);
    for (const TraceDetailEntity& note : database->traceDB()->getAllData())
        database->traceDB()->deleteDataWithData(note);
    // The reload makes the table ask for its rows again; equal texts afterwards show that they
    // come from the records held by the list and not from the emptied queues.
    list->tableView()->reloadData();
    EXPECT_EQ(rows(list, 0), contacts);
    EXPECT_EQ(rows(list, 1), notes);

    TableViewCell* first = list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    // The tap is aimed at the window, so the row's centre is first converted out of the cell's own
    // coordinates.
    Finger::tap(&window, first->convertRect(first->bounds(), nullptr).center());
    // Lets pending events run, so that a page opened by the tap would already be on the stack when
    // it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->topViewController(), list);
    EXPECT_EQ(rows(list, 0), contacts);
}

TEST_F(NotUploadedList, TheBackButtonLeavesTheList) {
    AsynQueueManagerController* list = open();
    View* back = list->navigationItem()->leftBarButtonItem()->customView();
    Finger::tap(&window, back->convertRect(back->bounds(), nullptr).center());
    // Leaving may take a while, hence the wait. Only the stack is examined from here on, because
    // the popped list may no longer exist.
    EXPECT_TRUE(waitFor([&] { return stack->viewControllers().size() == 1; }));
}

} // namespace
