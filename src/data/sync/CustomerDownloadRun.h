#pragma once

#include "data/net/MResult.h"
#include "data/sync/CustomerDownloadPage.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class CustomerBookDB;

// One run of the customer-book download: whose it is, what it asks the server, and what its
// pages gave so far. Lives on the main thread, but for its final write on the background pool,
// which nothing else touches it during.
//
// No page is taken on trust. With a row count, the first reply's page count must be the pages
// those rows fill at the page size asked for (an empty book may say 0 pages or 1), and no more
// than kMaxPageCount; every later reply must repeat that page count and, when it says which page
// it is, be the page asked for; no page may hold more rows than the page size asked for; in a
// run of several pages each page must bring rows not seen before; and at the end the distinct
// rows must be as many as the row count says. Without a row count the page count is only the
// least number of pages: while the last page counted comes back full, the next one is asked for,
// until a page comes back short or empty (kMaxPageCount pages at the most), so a book is never
// taken as whole on a page count that is too low. A run whose pages do not add up is refused
// whole.
class CustomerDownloadRun {
public:
    using Customers = QList<CustomerBookEntity>;

    // 200,000 customers: far beyond any salesperson's book.
    static constexpr qint64 kMaxPageCount = 1000;

    explicit CustomerDownloadRun(qint64 pageSize) : pageSize_(pageSize) {}

    bool pull = false;
    qint64 userId = 0;
    QString userPhone;
    QString lastUpdateTime;     // the text every page asks with
    bool firstDownload = false; // the book was never downloaded: the run replaces it whole
    std::optional<qint64> storedUpdateTime; // milliseconds, as the run began
    std::shared_ptr<CustomerBookDB> store;

    qint64 pageindex = 0;                        // pages gathered so far, in page order
    qint64 pagecount = 1;                        // as believed so far, at least 1
    qint64 requested = 0;                        // pages asked for so far, in page order
    std::optional<qint64> serverUpdateTime;      // of the last page
    std::optional<qint64> newestUpdateTime;      // of all pages
    QHash<qint64, CustomerDownloadPage> waiting; // mapped pages ahead of their turn, by number

    Customers pullDownloadedDatas; // pull mode: every change with its updateType, in reply order
    Customers fullAmountUpdateModifyDatas;
    Customers fullAmountUpdateDeleteDatas;

    // Whether page `index` may be asked for now: it exists, and fewer than `slots` pages are
    // asked for and not yet gathered.
    bool mayRequest(qint64 index, qint64 slots) const;
    // Takes the counts and time of the reply to page `index`; false, with the reason in `why`,
    // when it is not the page asked for, it holds more rows than the page size, its page count
    // differs from the first one's, or (the first reply) its page count is not what its row
    // count fills.
    bool takeReply(qint64 index, const MResult& reply, QString* why);
    // Gathers the next page in order; false, with the reason in `why`, when in a run of several
    // pages it brings no row not seen before (repeated, or empty where a page was due), or when
    // without a row count page kMaxPageCount comes back full.
    bool append(const CustomerDownloadPage& page, QString* why);
    // Pages gathered over the page count, in (0, 1].
    double progress() const { return double(pageindex) / double(pagecount); }
    bool isComplete() const { return pageindex >= pagecount; }
    // Once complete: false, with the reason in `why`, when the distinct rows that came are
    // fewer or more than the first reply's row count.
    bool addsUp(QString* why) const;
    // The time to store at the end: in a first download the newest of all pages' (the book came
    // whole, up to its newest change); else the last page's, never one before the stored time.
    std::optional<qint64> updateTimeToStore() const;

private:
    // Whether the first reply's row count and page count agree; false, with the reason in `why`.
    bool countsAgree(QString* why) const;

    qint64 pageSize_;
    qint64 pagesDue_ = 1;                    // the page count as believed at the first reply
    std::optional<qint64> claimedPageCount_; // as the first reply said it
    std::optional<qint64> rowCount_;         // of the first reply
    qint64 distinctRows_ = 0;
    QSet<QPair<int, qint64>> seen_; // (updateType, cid) of the rows gathered
};
