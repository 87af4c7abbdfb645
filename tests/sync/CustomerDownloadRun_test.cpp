/*
 * Drives a run without any network: each test hands it a reply and then that reply's page, index
 * by index from 1, and reads what the run concludes. The reply brings the counts and the time, the
 * page brings the rows, and the run weighs them together to tell whether another page is due, how
 * far along it is and which update time is to be kept. For each index takeReply comes before
 * append, and no run is shared between cases.
 */
#include "data/sync/CustomerDownloadRun.h"

#include <gtest/gtest.h>

// The run's own bookkeeping, with pages made by hand and a page size of 2, so that page counts
// up to the cap cost little.

namespace {

constexpr qint64 kPageSize = 2;

MResult reply(std::optional<qint64> pageCount, std::optional<qint64> rowCount, qint64 time) {
    MResult made;
    made.pageCount = pageCount;
    made.rowCount = rowCount;
    made.lastupdatetime = time;
    return made;
}

// A page of `rows` changed customers numbered from `first`.
CustomerDownloadPage changedPage(qint64 first, qint64 rows) {
    CustomerDownloadPage page;
    for (qint64 cid = first; cid < first + rows; ++cid) {
        CustomerBookEntity customer;
        customer.cid = cid;
        customer.updateType = 1;
        page.modified.append(customer);
        page.changes.append(customer);
    }
    page.rows = rows;
    return page;
}

} // namespace

// The replies here all claim 2 pages. Without a row count, two full pages leave a third one due,
// so progress after the second is 2/3 and not 1; the empty third page brings it to 1. A row count
// of 4 is met by two full pages, and the run ends there.
TEST(CustomerDownloadRunTest, WithoutARowCountPagesGoOnWhileTheLastIsFullAndProgressStaysBelowOne) {
    const struct {
        const char* name;
        std::optional<qint64> rowCount;
        QList<qint64> rows; // of each page in turn
        QList<double> progress;
    } cases[] = {
        {"a short second page ends it", std::nullopt, {2, 1}, {0.5, 1.0}},
        {"an empty third page ends it", std::nullopt, {2, 2, 0}, {0.5, 2.0 / 3, 1.0}},
        {"with a row count the page count holds", 4, {2, 2}, {0.5, 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDownloadRun run(kPageSize);
        QString why;
        qint64 first = 1;
        for (qsizetype i = 0; i < c.rows.size(); ++i) {
            ASSERT_TRUE(run.mayRequest(i + 1, 10));
            ASSERT_TRUE(run.takeReply(i + 1, reply(2, c.rowCount, 1000 + i), &why)) << why.toStdString();
            ASSERT_TRUE(run.append(changedPage(first, c.rows[i]), &why)) << why.toStdString();
            // Customer numbers run on from page to page, so no customer comes twice.
            first += c.rows[i];
            EXPECT_DOUBLE_EQ(run.progress(), c.progress[i]);
        }
        EXPECT_TRUE(run.isComplete());
        EXPECT_FALSE(run.mayRequest(c.rows.size() + 1, 10));
        EXPECT_TRUE(run.addsUp(&why));
    }
}

TEST(CustomerDownloadRunTest, WithoutARowCountAFullLastPageAtTheCapIsRefused) {
    CustomerDownloadRun run(kPageSize);
    QString why;
    // Each reply claims a single page, yet each full page makes the next one due, which carries
    // the loop on to page 999.
    for (qint64 index = 1; index < CustomerDownloadRun::kMaxPageCount; ++index) {
        ASSERT_TRUE(run.takeReply(index, reply(1, std::nullopt, index), &why)) << why.toStdString();
        ASSERT_TRUE(run.append(changedPage(index * kPageSize, kPageSize), &why)) << why.toStdString();
    }
    // The reply for page 1000 is still taken; the full page appended next is what gets refused.
    ASSERT_TRUE(run.takeReply(CustomerDownloadRun::kMaxPageCount, reply(1, std::nullopt, 0), &why));
    EXPECT_FALSE(run.append(changedPage(0, kPageSize), &why));
    EXPECT_EQ(why, "page 1000 is full, and no more than 1000 pages are asked for");
}

TEST(CustomerDownloadRunTest, AFirstDownloadStoresTheNewestPageTimeAndAPullTheLastNeverGoingBack) {
    const struct {
        const char* name;
        bool firstDownload;
        std::optional<qint64> stored;
        QList<qint64> times;
        std::optional<qint64> kept;
    } cases[] = {
        {"first download, newest in the middle", true, std::nullopt, {3000, 9000, 5000}, 9000},
        {"pull, last page", false, 1000, {3000, 9000, 5000}, 5000},
        {"pull, last page before the stored time", false, 6000, {3000, 9000, 5000}, 6000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDownloadRun run(kPageSize);
        run.firstDownload = c.firstDownload;
        run.storedUpdateTime = c.stored;
        QString why;
        const qint64 pages = c.times.size();
        for (qint64 index = 1; index <= pages; ++index) {
            ASSERT_TRUE(run.takeReply(index, reply(pages, pages * kPageSize, c.times[index - 1]), &why));
            ASSERT_TRUE(run.append(changedPage(index * kPageSize, kPageSize), &why)) << why.toStdString();
        }
        ASSERT_TRUE(run.isComplete());
        // An empty result counts as keeping the stored time, so the third case passes on 6000 or
        // on nothing; -1 stands for no time at all.
        EXPECT_EQ(run.updateTimeToStore().value_or(c.stored.value_or(-1)), c.kept.value_or(-1));
    }
}
