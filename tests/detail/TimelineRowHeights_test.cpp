#include "TimelineDescription.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/SyncNotifications.h"
#include "detail/AddNote.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/TodoDetailToolBarFix.h"
#include "detail/TraceMessageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

// The rows of the customer's timeline as the page lays them out after records change, come or
// go: the customer's newest record is the salesperson's own follow-up of many lines. The upload
// worker's timer is stopped, and the dialler opens nothing.

namespace {

constexpr qint64 kLongNoteId = 5301;

const QString kManyLines = QStringLiteral(
    "客户周末带家人到店试驾星驰岚途，对混动版本的续航和油耗很关心。\n"
    "询问了置换补贴和金融方案，希望首付控制在三成以内。\n"
    "孩子喜欢全景天窗，爱人更在意后排空间和安全配置。\n"
    "约好下周三再来看现车，到时准备好报价单和置换评估。");

class TimelineRowHeights : public CustomerDetailFixture {
protected:
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        server.withData([](FakeData& data) {
            data.traces.append({kLongNoteId, kCustomer, kMe, QStringLiteral("王晓明"), ms("2024-05-04 15:00"), 2, 1,
                                kManyLines});
        });
        Dialler::setOpener([](const QString&) { return true; });
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    }

    void TearDown() override {
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        Dialler::setOpener(nullptr);
        settle();
        CustomerDetailFixture::TearDown();
        Clock::setNow(std::nullopt);
    }

    static int rowOf(CustomerDetail* page, qint64 noteId) {
        for (int row = 0; row < int(page->cells().size()); ++row) {
            if (const auto note = page->cells().at(row).as<TraceDetailEntity>(); note && note->ID == noteId) {
                return row;
            }
        }
        return -1;
    }

    void hold(View* view, double seconds) {
        const QPointF center = view->convertPoint(view->bounds().center(), nullptr);
        Finger::press(&window, center);
        Clock::advance(seconds);
        Finger::release(&window, center);
    }

    // Opens the follow-up's editor with a long press on its bubble, writes `words` in place of
    // the note's and saves.
    void editThroughTheEditor(CustomerDetail* page, qint64 noteId, const QString& words) {
        const IndexPath path = IndexPath::forRow(rowOf(page, noteId), 0);
        TableView* table = page->traceTable();
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
        window.layoutIfNeeded();
        auto* cell = qobject_cast<CustomerDetailCell*>(table->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->traceview(), nullptr);
        hold(cell->traceview(), CustomerDetail::kLongPressSeconds + 0.5);
        auto* editor = top<AddNote>();
        ASSERT_NE(editor, nullptr);
        // The editor slides in.
        Clock::advance(1);
        window.layoutIfNeeded();
        editor->textview()->setText(words);
        Finger::tap(editor->saveBtn());
        Clock::advance(1);
        window.layoutIfNeeded();
        ASSERT_EQ(top<CustomerDetail>(), page);
    }
};

// Every row of the timeline is as tall as its record measures now, and the cells on screen lie
// on their rows.
void expectRowsFitTheirRecords(CustomerDetail* page) {
    TableView* table = page->traceTable();
    ASSERT_EQ(table->numberOfRowsInSection(0), page->cells().size());
    for (int row = 0; row < int(page->cells().size()); ++row) {
        const DetailRecord& record = page->cells().at(row);
        const IndexPath path = IndexPath::forRow(row, 0);
        const QRectF rect = table->rectForRowAtIndexPath(path);
        EXPECT_DOUBLE_EQ(rect.height(), CustomerDetailCell::heightOfRecord(record, UserInfo::User()))
            << "row " << row << ": " << describe(record).toStdString();
        if (TableViewCell* cell = table->cellForRowAtIndexPath(path)) {
            EXPECT_NEAR(cell->frame().top(), rect.top(), 1) << "row " << row;
            EXPECT_NEAR(cell->frame().height(), rect.height(), 1) << "row " << row;
        }
    }
}

// The table scrolled to its end shows it: the last row ends where the content ends, at the
// view's bottom, and its cell lies on that row; no blank band below it.
void expectShowsItsEnd(TableView* table) {
    const int rows = table->numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    const IndexPath last = IndexPath::forRow(rows - 1, 0);
    const QRectF row = table->rectForRowAtIndexPath(last);
    EXPECT_DOUBLE_EQ(row.bottom(), table->contentSize().height());
    ASSERT_GT(table->contentSize().height(), table->bounds().height()) << "a timeline longer than the view";
    EXPECT_DOUBLE_EQ(table->contentOffset().y() + table->bounds().height(), row.bottom());
    TableViewCell* cell = table->cellForRowAtIndexPath(last);
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(cell->frame().top(), row.top(), 1);
    EXPECT_NEAR(cell->frame().bottom(), row.bottom(), 1);
}

TEST_F(TimelineRowHeights, ALastNoteEditedFromManyLinesToOneLeavesNoBandUnderIt) {
    CustomerDetail* page = openPage();
    TableView* table = page->traceTable();
    const int row = rowOf(page, kLongNoteId);
    ASSERT_EQ(row, int(page->cells().size()) - 1) << "the long note is the newest record";
    const double tall = table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height();
    expectShowsItsEnd(table);

    editThroughTheEditor(page, kLongNoteId, QStringLiteral("下周三再来看现车。"));

    const double shortRow = table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height();
    EXPECT_LT(shortRow, tall - 40) << "the row takes the one line's height";
    EXPECT_DOUBLE_EQ(shortRow, CustomerDetailCell::heightOfRecord(page->cells().at(row), UserInfo::User()));
    expectShowsItsEnd(table);
    ScreenShots::save(&window, "detail_last_note_shortened");
}

// The counterpart: the newest note, one line long, edited to many lines grows at the end of the
// timeline while its edit is on its way, and the view follows its end down, above the bottom bar.
TEST_F(TimelineRowHeights, ALastNoteEditedFromOneLineToManyKeepsItsEndInView) {
    server.withData([](FakeData& data) {
        for (FakeTrace& note : data.traces) {
            if (note.id == kLongNoteId) {
                note.content = QStringLiteral("下周三再来看现车。");
            }
        }
    });
    CustomerDetail* page = openPage();
    TableView* table = page->traceTable();
    const int row = rowOf(page, kLongNoteId);
    ASSERT_EQ(row, int(page->cells().size()) - 1) << "the note is the newest record";
    const double oneLine = table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height();
    expectShowsItsEnd(table);

    editThroughTheEditor(page, kLongNoteId, kManyLines);

    EXPECT_GT(table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height(), oneLine + 40)
        << "the row takes the many lines' height";
    expectRowsFitTheirRecords(page);
    expectShowsItsEnd(table);
    ScreenShots::save(&window, "detail_last_note_lengthened");
}

TEST_F(TimelineRowHeights, AnEditedNoteTakesTheHeightOfItsNewWordsAndAFailedEditThatOfItsOldOnes) {
    CustomerDetail* page = openPage();
    TableView* table = page->traceTable();
    const IndexPath edited = IndexPath::forRow(rowOf(page, kOwnTraceId), 0);
    const double oneLine = table->rectForRowAtIndexPath(edited).height();

    editThroughTheEditor(page, kOwnTraceId, kManyLines);
    EXPECT_GT(table->rectForRowAtIndexPath(edited).height(), oneLine + 40);
    expectRowsFitTheirRecords(page);

    server.setFault("updatetracerecord", FakeFault::refusal(5, "跟进记录修改失败"));
    editThroughTheEditor(page, kOwnTraceId, QStringLiteral("不会保存"));
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(edited).height(), oneLine) << "shown at once";
    ASSERT_TRUE(waitFor([&] { return page->cells().at(edited.row).as<TraceDetailEntity>()->content == kManyLines; }));
    window.layoutIfNeeded();
    EXPECT_GT(table->rectForRowAtIndexPath(edited).height(), oneLine + 40);
    expectRowsFitTheirRecords(page);

    // New rows at the end: a date line and the call.
    const qsizetype before = page->cells().size();
    Finger::tap(page->toolbar()->phoneBtn());
    ASSERT_TRUE(waitFor([&] { return page->cells().size() == before + 2; }));
    Clock::advance(1);
    window.layoutIfNeeded();
    expectRowsFitTheirRecords(page);
    expectShowsItsEnd(table);
}

// A note written without a network is still queued while the server already holds it, and the
// page lists both; once the worker reports it stored, the queued row goes and the rows after it
// move up with their own heights.
TEST_F(TimelineRowHeights, TheRowsAfterARowThatGoesKeepTheirOwnHeights) {
    TraceDetailEntity queued;
    queued.salesID = kMe;
    queued.customerID = kCustomer;
    queued.name = QStringLiteral("王晓明");
    queued.content = QStringLiteral("离线写下的回访：客户想等月底的店庆活动，\n到时再约试驾。");
    queued.marklevel = QStringLiteral("A级");
    queued.tracestate = QStringLiteral("跟进中");
    queued.time = ms("2024-05-02 17:00") / 1000;
    const qint64 queueRow = DBHelper::sharedInstance()->traceDB()->insertData(queued);
    ASSERT_GT(queueRow, 0);
    constexpr qint64 kStoredId = 5400;
    server.withData([&](FakeData& data) {
        data.traces.append({kStoredId, kCustomer, kMe, queued.name, (queued.time + 5) * 1000, 2, 1, queued.content});
    });
    CustomerDetail* page = openPage();
    const int queuedRow = [&] {
        for (int row = 0; row < int(page->cells().size()); ++row) {
            if (const auto note = page->cells().at(row).as<TraceDetailEntity>(); note && note->queueRowID == queueRow) {
                return row;
            }
        }
        return -1;
    }();
    ASSERT_GE(queuedRow, 0);
    ASSERT_EQ(rowOf(page, kStoredId), queuedRow + 1) << "the server's copy follows the queued one";
    ASSERT_LT(queuedRow + 2, int(page->cells().size())) << "rows of other heights follow";
    expectRowsFitTheirRecords(page);

    TraceDetailEntity stored = queued;
    stored.queueRowID = queueRow;
    stored.ID = kStoredId;
    NotificationCenter::defaultCenter().post(kBackGroundUploadNotesSuccessNotification, QVariant::fromValue(stored));
    Clock::advance(1);
    window.layoutIfNeeded();

    EXPECT_EQ(rowOf(page, kStoredId), queuedRow) << "the note shows once";
    expectRowsFitTheirRecords(page);
}

// A reload brings a colleague's long note in the middle of the timeline and the newest note cut
// to one line; a call made while it runs had the table measure the rows it had then.
TEST_F(TimelineRowHeights, AReloadMeasuresItsNewRowsThoughACallWasAddedWhileItRan) {
    CustomerDetail* page = openPage();
    server.withData([](FakeData& data) {
        data.traces.append({5500, kCustomer, kColleague, QStringLiteral("李雷"), ms("2024-05-01 12:00"), 2, 1,
                            kManyLines});
        for (FakeTrace& note : data.traces) {
            if (note.id == kLongNoteId) {
                note.content = QStringLiteral("下周三再来看现车。");
            }
        }
    });
    server.setFault("getclientinfocps", FakeFault::hold());
    page->pullTableViewDidTriggerRefresh();
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
    const qsizetype before = page->cells().size();
    Finger::tap(page->toolbar()->phoneBtn());
    ASSERT_TRUE(waitFor([&] { return page->cells().size() == before + 2; }));
    expectRowsFitTheirRecords(page);

    server.clearFaults();
    server.releaseHeld("getclientinfocps");
    ASSERT_TRUE(settled(page));
    window.layoutIfNeeded();

    ASSERT_GE(rowOf(page, 5500), 0);
    expectRowsFitTheirRecords(page);
    expectShowsItsEnd(page->traceTable());
}

} // namespace
