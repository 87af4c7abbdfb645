/*
 * Drives the deal history screen against a fake server whose replies are scripted page by page,
 * and checks paging, pulling to refresh, the header total and what a failure leaves behind. Each
 * test scripts its pages before it opens the screen, so that the opening request already meets its
 * answer. Replies come in asynchronously, so the tests wait for a row count or a prompt before
 * they assert, and reach timed effects by advancing Clock. Scripting again in the middle of a test
 * changes what later requests get.
 */
#include "deals/DealHistoryTableViewCell.h"
#include "deals/DealHistoryViewController.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/services/Reachability.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include "DealScreensFixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// One scripted reply of the history: its rows and the counts it states.
struct Page {
    int rows = 0;
    // While this exceeds the page just loaded, the screen offers more: with 3, pages 1 and 2 leave
    // load-more enabled and page 3 turns it off.
    qint64 pageCount = 0;
    // Stated independently of `rows`: a page of 15 rows can state 31, which lets a test tell the
    // server's total from a count of the loaded rows.
    qint64 totalcount = 0;
    // The row number, from 1, is added to this, so 三页 gives 三页1 and a row shows which page it came
    // from.
    QString firstName = QStringLiteral("客户");
};

class DealHistory : public DealScreensFixture {
protected:
    // Page n of the history answers with pages[n]; a page not scripted is empty.
    void script(const QHash<qint64, Page>& pages) {
        // The handler captures its own copy of the pages, because the tests pass a temporary that
        // is gone before a request arrives.
        server.addEndpoint(
            "gettransactionhistory",
            [pages](const FakeRequest& request, FakeData&) {
                const qint64 index = request.integerParam("pageindex");
                const Page page = pages.value(index);
                QJsonArray list;
                for (int i = 0; i < page.rows; ++i) {
                    list.append(QJsonObject{{"name", QStringLiteral("%1%2").arg(page.firstName).arg(i + 1)},
                                            {"specname", QStringLiteral("星河 S5 2.0T 豪华型")},
                                            {"money", "150000"},
                                            {"dealtime", "2026-12-01"},
                                            {"uploadtime", "2026-12-02 10:30"},
                                            {"totalcount", page.totalcount}});
                }
                return FakeReply::ok(QJsonObject{{"rowcount", page.totalcount},
                                                 {"pagecount", page.pageCount},
                                                 {"pageindex", index},
                                                 {"list", list}});
            },
            FakeServer::Access::Session);
    }

    void open() {
        history = new DealHistoryViewController;
        show(new BaseNavigationController(history));
        Clock::advance(0.1); // the refresh flash of the appearance
    }

    // Includes the request made by opening the screen, so one pull after open() gives 2.
    qsizetype requests() const { return server.receivedRequests("gettransactionhistory").size(); }

    // A pull whose request the server holds until the list shows the pull indicator. The app
    // learns that the server answers again (reachability marked lost meanwhile) in the same step
    // in which the screen takes the answer in; the screen then stops the indicator 0.1 s later.
    bool pullAndAnswer() {
        // Only one request is held, and the hold is set before the pull; otherwise the answer
        // could arrive before the indicator is looked at.
        server.setFault("gettransactionhistory", FakeFault::hold().only(1));
        pull();
        if (!waitFor([this] { return server.heldCount("gettransactionhistory") == 1; })) {
            return false;
        }
        EXPECT_TRUE(history->tableView()->isRefreshing()) << "the indicator waits for the answer";
        Reachability::shared().setStatus(Reachability::NotReachable);
        server.releaseHeld("gettransactionhistory");
        // A status not yet known counts as unreachable, so the wait ends only when reachability is
        // really reported again.
        if (!waitFor([] {
                return Reachability::shared().status().value_or(Reachability::NotReachable) !=
                       Reachability::NotReachable;
            })) {
            return false;
        }
        Clock::advance(0.1);
        return !history->tableView()->isRefreshing();
    }

    // Waits on the data list and not on the table, so a test that looks at cells lays the window
    // out afterwards.
    bool holds(qsizetype rows) {
        return waitFor([this, rows] { return history->datalist().size() == rows; });
    }

    QString headerText() const {
        QStringList parts;
        for (Label* label : history->tableView()->tableHeaderView()->findChildren<Label*>()) {
            parts << label->text();
        }
        return parts.join(QStringLiteral("|"));
    }

    // A drag 50 points up from the end of the list, let go.
    void reachTheEnd() {
        PullTableView* table = history->tableView();
        // The furthest resting offset is the content height less the visible height; starting
        // there makes the drag go past the end instead of merely scrolling.
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->bounds().height()));
        Finger::press(&window, QPointF(160, 400));
        Finger::moveTo(&window, QPointF(160, 390));
        Finger::moveTo(&window, QPointF(160, 340));
        Finger::release(&window, QPointF(160, 340));
    }

    // A pull of 80 points on the list, let go, once the timers already due have run.
    void pull() {
        Clock::advance(1);
        Finger::press(&window, QPointF(160, 250));
        // A short step of 10 points comes first, and the 80 points of the pull are counted from
        // where it ends, 260 to 340.
        Finger::moveTo(&window, QPointF(160, 260));
        Finger::moveTo(&window, QPointF(160, 340));
        Finger::release(&window, QPointF(160, 340));
    }

    // Null until open() has run; the helpers that touch the table need it.
    DealHistoryViewController* history = nullptr;
};

} // namespace

TEST_F(DealHistory, ASalespersonWithoutDealsSeesACountOfZero) {
    script({{1, Page{0, 0, 0}}});
    open();
    // holds(0) could be true before any reply, so the pull's held answer is what proves that the
    // zero came from the server.
    ASSERT_TRUE(pullAndAnswer());
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(headerText(), QStringLiteral("共计|0|条成交记录"));
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(server.lastRequest("gettransactionhistory")->param("pagesize"), QStringLiteral("15"));
    EXPECT_EQ(server.lastRequest("gettransactionhistory")->param("sid"), QStringLiteral("1001"));
}

TEST_F(DealHistory, PagesLoadWhileTheServerHasMoreAndTheHeaderShowsTheServersTotal) {
    // 15, 15 and 1 rows add up to the stated 31, so the last page is a short one.
    script({{1, Page{15, 3, 31}},
            {2, Page{15, 3, 31, QStringLiteral("二页")}},
            {3, Page{1, 3, 31, QStringLiteral("三页")}}});
    open();
    ASSERT_TRUE(holds(15));
    window.layoutIfNeeded();
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 15);
    EXPECT_TRUE(history->tableView()->isLoadMoreEnabled());
    // This is the page to ask for next: 2 once page 1 is in.
    EXPECT_EQ(history->maxPageIndex(), 2);
    EXPECT_EQ(history->labelPart2()->text(), QStringLiteral("31"));
    EXPECT_EQ(history->tableView()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 145);
    auto* first =
        qobject_cast<DealHistoryTableViewCell*>(history->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("客户1"));
    EXPECT_EQ(first->carLabel()->text(), QStringLiteral("星河 S5 2.0T 豪华型"));
    EXPECT_EQ(first->dealTimeLabel()->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(first->uploadTimeLabel()->text(), QStringLiteral("2026-12-02 10:30"));

    history->loadMore();
    ASSERT_TRUE(holds(30));
    EXPECT_EQ(server.lastRequest("gettransactionhistory")->param("pageindex"), QStringLiteral("2"));
    EXPECT_TRUE(history->tableView()->isLoadMoreEnabled());
    history->loadMore();
    ASSERT_TRUE(holds(31));
    EXPECT_EQ(history->datalist().last().name, QStringLiteral("三页1"));
    EXPECT_FALSE(history->tableView()->isLoadMoreEnabled()) << "the page index equals the page count";
}

TEST_F(DealHistory, APullStartsFromPageOneAgainAndAnEmptyFirstPageKeepsTheRows) {
    script({{1, Page{15, 2, 20}}, {2, Page{5, 2, 20}}});
    open();
    ASSERT_TRUE(holds(15));
    history->loadMore();
    ASSERT_TRUE(holds(20));
    // The next page moves on to 3 although the server has only 2, so the pull below has to bring
    // it back.
    EXPECT_EQ(history->maxPageIndex(), 3);

    // The new name and total tell replacing from appending: appended rows would make 35 with 客户1
    // still first.
    script({{1, Page{15, 2, 21, QStringLiteral("新")}}});
    ASSERT_TRUE(pullAndAnswer());
    EXPECT_EQ(server.lastRequest("gettransactionhistory")->param("pageindex"), QStringLiteral("1"));
    EXPECT_EQ(history->maxPageIndex(), 2);
    EXPECT_EQ(history->datalist().size(), 15);
    EXPECT_EQ(history->datalist().first().name, QStringLiteral("新1"));

    script({{1, Page{0, 0, 0}}});
    ASSERT_TRUE(pullAndAnswer());
    // The opening, one further page and two pulls.
    EXPECT_EQ(requests(), 4);
    EXPECT_EQ(history->datalist().size(), 15) << "an empty first page leaves the rows";
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 15);
    EXPECT_EQ(history->labelPart2()->text(), QStringLiteral("21"));
}

TEST_F(DealHistory, AFailureShowsItsMessageForOneAndAHalfSecondsAndKeepsTheList) {
    script({{1, Page{3, 1, 3}}});
    open();
    ASSERT_TRUE(holds(3));
    // Set only after the list has loaded, so that the refusal meets the pull and there are rows to
    // keep.
    server.setFault("gettransactionhistory", FakeFault::refusal(7, QStringLiteral("查询失败")));
    pull();
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("查询失败"); }));
    EXPECT_EQ(history->datalist().size(), 3);
    // 1.4 s falls short of the one and a half seconds; the 0.2 s added below makes 1.6 s, just
    // past it.
    Clock::advance(1.4);
    EXPECT_EQ(promptText(), QStringLiteral("查询失败"));
    EXPECT_FALSE(history->tableView()->isRefreshing()) << "the pull stops after 0.1 s";
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST_F(DealHistory, AFailedNextPageStopsTheLoadMoreSpinnerSoTheEndAsksAgain) {
    script({{1, Page{15, 3, 40}}, {2, Page{15, 3, 40, QStringLiteral("二页")}}});
    // The refusal is limited to the first request for page 2: page 1 loads normally and the second
    // try succeeds.
    server.setFault("gettransactionhistory",
                    FakeFault::refusal(9, QStringLiteral("查询失败")).whenParam("pageindex", "2").only(1));
    open();
    ASSERT_TRUE(holds(15));
    window.layoutIfNeeded();
    reachTheEnd();
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("查询失败"); }));
    EXPECT_FALSE(history->tableView()->isLoadingMore());
    EXPECT_FALSE(history->tableView()->loadMoreSpinner()->isAnimating());
    EXPECT_EQ(history->datalist().size(), 15);

    // The failure must not have moved the page index on: page 3 is not scripted and would come
    // back empty, leaving 15 rows.
    reachTheEnd();
    ASSERT_TRUE(holds(30));
    EXPECT_EQ(history->datalist().last().name, QStringLiteral("二页15"));
}
