/*
 * Checks the invoice upload history, a paged list filled from getinvoicestatisticsinfo. Each test
 * scripts the fake server's pages, opens the screen and waits until the list holds the expected
 * number of rows; scripting has to come first, since opening sends the request for page 1. Later
 * steps load more, refresh or make the server refuse, and then compare the rows, the next page
 * index and the two loading indicators.
 */
#include "DealScreensFixture.h"
#include "deals/FaPiaoTableViewCell.h"
#include "deals/PiaoJuObject.h"
#include "deals/ShangChuanPiaoJuController.h"
#include "platform/ui/Label.h"
#include "kit/base/BaseNavigationController.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One scripted page of the history: `rows` days counting down from `firstDay`.
struct Page {
    // The defaults describe an empty page with no pages in all, which is what an unscripted index
    // answers.
    int rows = 0;
    qint64 pageCount = 0;
    int firstDay = 28;
};

class UploadHistory : public DealScreensFixture {
protected:
    // Page n answers with pages[n]; a page not scripted is empty.
    void script(const QHash<qint64, Page>& pages) {
        // The pages are copied into the endpoint, so the caller's table may be a temporary. A test
        // may call script() again halfway to change what later requests get.
        server.addEndpoint(
            "getinvoicestatisticsinfo",
            [pages](const FakeRequest& request, FakeData&) {
                const qint64 index = request.integerParam("pageindex");
                // QHash::value() gives a default Page for a missing index, hence zero rows.
                const Page page = pages.value(index);
                QJsonArray list;
                for (int i = 0; i < page.rows; ++i) {
                    // The day is padded to two digits and falls by one per row while the count
                    // rises from 1. With firstDay 28 and three rows the list reads 28 with 1, 27
                    // with 2 and 26 with 3.
                    list.append(QJsonObject{{"time", QStringLiteral("2026-11-%1").arg(page.firstDay - i, 2, 10, QChar('0'))},
                                            {"totalnum", i + 1}});
                }
                return FakeReply::ok(QJsonObject{{"rowcount", 40},
                                                 {"pagecount", page.pageCount},
                                                 {"pageindex", index},
                                                 {"list", list}});
            },
            FakeServer::Access::Session);
    }

    void open() {
        history = new ShangChuanPiaoJuController;
        show(new BaseNavigationController(history));
    }

    bool holds(qsizetype rows) {
        // Waits, because the reply arrives after the call that asked for it.
        return waitFor([this, rows] { return history->datalist().size() == rows; });
    }

    qsizetype requests() const { return server.receivedRequests("getinvoicestatisticsinfo").size(); }

    // A drag 50 points up from the end of the list, let go.
    void reachTheEnd() {
        PullTableView* table = history->tableView();
        // The content height is only right once layout has run, and the offset below is computed
        // from it.
        window.layoutIfNeeded();
        // Content height less visible height is the offset at which the last row meets the bottom
        // edge, so the drag pulls beyond the end.
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->bounds().height()));
        Finger::press(&window, QPointF(160, 400));
        Finger::moveTo(&window, QPointF(160, 390));
        Finger::moveTo(&window, QPointF(160, 340));
        Finger::release(&window, QPointF(160, 340));
    }

    ShangChuanPiaoJuController* history = nullptr;
};

} // namespace

TEST_F(UploadHistory, RowsReadTheDayThenUploadCountSheets) {
    script({{1, Page{3, 1}}});
    open();
    ASSERT_TRUE(holds(3));
    Clock::advance(0.2);
    window.layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_invoice_history")).isEmpty());
    const std::optional<FakeRequest> sent = server.lastRequest("getinvoicestatisticsinfo");
    EXPECT_EQ(sent->param("sid"), QStringLiteral("1001"));
    // Pages hold 15 rows and are numbered from 1.
    EXPECT_EQ(sent->param("pagesize"), QStringLiteral("15"));
    EXPECT_EQ(sent->param("pageindex"), QStringLiteral("1"));
    auto* first = qobject_cast<FaPiaoTableViewCell*>(history->tableView()->cellForRowAtIndexPath(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rowText(), QStringLiteral("2026-11-28 上传 1 张"));
    EXPECT_EQ(history->tableView()->rectForRowAtIndexPath(IndexPath::forRow(2, 0)).height(), 40);
    EXPECT_FALSE(history->tableView()->isLoadMoreEnabled()) << "one page of one";
    // "上传", the count and "张" sit at the right edge, 2 points apart.
    const QRectF count = first->countLabel()->frame();
    // The table is 320 points wide: the count starts in the right half, and with the 2 point gap
    // after it still ends at least 10 points from the edge.
    EXPECT_GT(count.left(), 320 / 2);
    EXPECT_LE(count.right() + 2, 320 - 10);
}

TEST_F(UploadHistory, PagesFollowWhileTheServerHasMoreAndAppearingLoadsThemAgain) {
    // The first page runs from day 30 down to 16 and the second from 15 down to 11, so no day
    // occurs twice and a row's date tells which page it came from.
    script({{1, Page{15, 2, 30}}, {2, Page{5, 2, 15}}});
    open();
    ASSERT_TRUE(holds(15));
    EXPECT_TRUE(history->tableView()->isLoadMoreEnabled());
    // This is the page to ask for next, not the last one loaded: 2 after page 1 and 3 after page
    // 2.
    EXPECT_EQ(history->maxPageIndex(), 2);
    history->loadMore();
    ASSERT_TRUE(holds(20));
    EXPECT_EQ(server.lastRequest("getinvoicestatisticsinfo")->param("pageindex"), QStringLiteral("2"));
    EXPECT_FALSE(history->tableView()->isLoadMoreEnabled());
    EXPECT_EQ(history->maxPageIndex(), 3);
    // Index 15 is the first row of page 2, which shows that it was appended after the first
    // fifteen.
    EXPECT_EQ(history->datalist().at(15).time, QStringLiteral("2026-11-15"));

    history->pullRefreshTriggered(history->tableView());
    // A refresh replaces the rows instead of adding to them: 20 fall back to 15 and the next page
    // is 2 again.
    ASSERT_TRUE(holds(15));
    EXPECT_EQ(history->maxPageIndex(), 2);
}

TEST_F(UploadHistory, AnEmptyFirstPageKeepsTheRowsShownBefore) {
    script({{1, Page{4, 1}}});
    open();
    ASSERT_TRUE(holds(4));
    // The row count is 4 before and after, so waiting on it would prove nothing. The request count
    // shows that the refresh really went out.
    const qsizetype before = requests();
    script({});
    history->pullRefreshTriggered(history->tableView());
    ASSERT_TRUE(waitFor([this, before] { return requests() == before + 1; }));
    Clock::advance(0.2);
    ASSERT_TRUE(waitFor([this] { return !history->tableView()->isRefreshing(); }));
    EXPECT_EQ(history->datalist().size(), 4);
    // The table is asked too, as its rows could differ from the data behind it.
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 4);
}

TEST_F(UploadHistory, AFailedLoadMoreEndsOnlyThePullAndShowsItsMessage) {
    script({{1, Page{15, 3}}});
    open();
    ASSERT_TRUE(holds(15));
    Clock::advance(0.2);
    // Set after page 1 has loaded, so the refusal meets only the request for page 2.
    server.setFault("getinvoicestatisticsinfo", FakeFault::refusal(9, QStringLiteral("查询失败")));
    reachTheEnd();
    ASSERT_TRUE(history->tableView()->isLoadingMore());
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("查询失败"); }));
    Clock::advance(0.2);
    EXPECT_FALSE(history->tableView()->isRefreshing());
    EXPECT_TRUE(history->tableView()->isLoadingMore()) << "the end-of-list indicator stays";
    EXPECT_EQ(history->datalist().size(), 15);
    // With the 0.2 s above this makes 1.4 s, still inside the message's time; the next step
    // reaches 1.6 s and it is gone.
    Clock::advance(1.2);
    EXPECT_EQ(promptText(), QStringLiteral("查询失败"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST(PiaoJuObjectRecord, MapsFromAnyObjectAndHoldsNothing) {
    // An empty object and one with a number, a string and nested data must both map. With an empty
    // key map nothing is taken over, so writing the record back gives an empty object.
    for (const char* json : {"{}", R"({"id": 7, "vin": "LXA3B45C7D1234567", "nested": {"a": [1, 2]}})"}) {
        const std::optional<PiaoJuObject> record =
            PiaoJuObject::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_TRUE(record) << json;
        EXPECT_EQ(record->toJson(), QJsonObject());
    }
    EXPECT_TRUE(PiaoJuObject::keyMap().empty());
}
