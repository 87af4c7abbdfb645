/*
 * Keeps the account of a download over several pages and decides whether they make one whole book.
 * For each page, takeReply checks the reply's figures and append then gathers its customers; once
 * isComplete holds, addsUp checks the total and updateTimeToStore picks the time. Page 1 must go
 * through takeReply first, as later replies are compared with what it claimed. append is given no
 * page number and counts its page as pageindex + 1, so the caller must keep the order.
 */
#include "data/sync/CustomerDownloadRun.h"

#include <algorithm>

namespace {

// The pages `rows` rows fill: none for no rows.
qint64 pagesFor(qint64 rows, qint64 pageSize) {
    // Rounds up: 45 rows at 20 a page give 2 full pages and 1 for the remaining 5. The page size
    // must not be zero.
    return rows / pageSize + (rows % pageSize != 0 ? 1 : 0);
}

QString described(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

bool CustomerDownloadRun::mayRequest(qint64 index, qint64 slots) const {
    // With 2 pages gathered and 3 slots, pages up to 5 may be asked for. A page refused here can
    // be allowed later, as append moves pageindex on and may raise pagecount.
    return index <= pagecount && index - pageindex <= slots;
}

bool CustomerDownloadRun::takeReply(qint64 index, const MResult& reply, QString* why) {
    if (reply.pageIndex && *reply.pageIndex != index) {
        *why = QStringLiteral("page %1 came back as page %2").arg(index).arg(*reply.pageIndex);
        return false;
    }
    if (!CustomerDownloadPage::fitsOnePage(reply.list, pageSize_, why)) {
        *why = QStringLiteral("page %1 %2").arg(index).arg(*why);
        return false;
    }
    if (index == 1) {
        claimedPageCount_ = reply.pageCount;
        rowCount_ = reply.rowCount;
        if (!countsAgree(why)) {
            return false;
        }
        // A missing count or a claim of 0 pages becomes 1, so progress never divides by zero.
        // pagesDue_ keeps this value while append may raise pagecount.
        pagecount = std::clamp<qint64>(reply.pageCount.value_or(1), 1, kMaxPageCount);
        pagesDue_ = pagecount;
    } else if (reply.pageCount != claimedPageCount_) {
        *why = QStringLiteral("page %1 gives %2 pages, page 1 gave %3")
                   .arg(index)
                   .arg(described(reply.pageCount), described(claimedPageCount_));
        return false;
    }
    // When append raises pagecount, the reply to the added page overwrites this time, even with
    // none if it carries none.
    if (index == pagecount) {
        serverUpdateTime = reply.lastupdatetime;
    }
    if (reply.lastupdatetime && (!newestUpdateTime || *reply.lastupdatetime > *newestUpdateTime)) {
        newestUpdateTime = reply.lastupdatetime;
    }
    return true;
}

bool CustomerDownloadRun::countsAgree(QString* why) const {
    if (!rowCount_) {
        return true;
    }
    if (*rowCount_ < 0) {
        *why = QStringLiteral("page 1 gives a row count of %1").arg(*rowCount_);
        return false;
    }
    const qint64 filled = pagesFor(*rowCount_, pageSize_);
    if (filled > kMaxPageCount) {
        *why = QStringLiteral("page 1 gives %1 rows, more than %2 pages of %3 hold")
                   .arg(*rowCount_)
                   .arg(kMaxPageCount)
                   .arg(pageSize_);
        return false;
    }
    // An empty book may come as no page or as one empty page.
    const bool agree =
        !claimedPageCount_ || *claimedPageCount_ == filled || (*rowCount_ == 0 && *claimedPageCount_ == 1);
    if (!agree) {
        *why = QStringLiteral("page 1 gives %1 pages where %2 rows at %3 a page need %4")
                   .arg(*claimedPageCount_)
                   .arg(*rowCount_)
                   .arg(pageSize_)
                   .arg(filled);
        return false;
    }
    return true;
}

bool CustomerDownloadRun::append(const CustomerDownloadPage& page, QString* why) {
    // Rows that did not map cannot be told apart: each counts as one.
    qint64 fresh = page.skipped;
    for (const CustomerBookEntity& customer : page.changes) {
        // A customer both changed and deleted makes two rows, while the same cid twice under one
        // type makes one.
        const QPair<int, qint64> key(customer.updateType, customer.cid);
        if (!seen_.contains(key)) {
            seen_.insert(key);
            ++fresh;
        }
    }
    const qint64 index = pageindex + 1;
    // Past the pages due, an empty page is how a book of whole pages ends.
    const bool endsBook = page.rows == 0 && index > pagesDue_;
    // A lone page may be empty, as an empty book is. With 3 pages due, an empty page 3 is refused
    // but an empty page 4 ends the book.
    if (pagecount > 1 && fresh == 0 && !endsBook) {
        *why = page.rows == 0 ? QStringLiteral("page %1 is empty").arg(index)
                              : QStringLiteral("page %1 repeats rows of earlier pages").arg(index);
        return false;
    }
    // Without a row count, a full last page means the book may go on.
    if (!rowCount_ && index == pagecount && page.rows >= pageSize_) {
        if (pagecount >= kMaxPageCount) {
            *why = QStringLiteral("page %1 is full, and no more than %2 pages are asked for")
                       .arg(index)
                       .arg(kMaxPageCount);
            return false;
        }
        // Grows by one page at a time: if 3 pages were claimed and page 3 is full, page 4 becomes
        // due, and a short page 4 leaves the run complete.
        ++pagecount;
    }
    distinctRows_ += fresh;
    pageindex = index;
    fullAmountUpdateModifyDatas.append(page.modified);
    fullAmountUpdateDeleteDatas.append(page.deleted);
    if (pull) {
        pullDownloadedDatas.append(page.changes);
    }
    return true;
}

bool CustomerDownloadRun::addsUp(QString* why) const {
    // Catches rows that shifted between pages while they were read: of 45 rows, one seen twice and
    // another missed leave 44 distinct.
    if (rowCount_ && distinctRows_ != *rowCount_) {
        *why = QStringLiteral("%1 distinct rows of %2").arg(distinctRows_).arg(*rowCount_);
        return false;
    }
    return true;
}

std::optional<qint64> CustomerDownloadRun::updateTimeToStore() const {
    if (firstDownload) {
        return newestUpdateTime;
    }
    // A time equal to the stored one is still returned; only an earlier or missing one gives
    // nothing to store.
    if (!serverUpdateTime || (storedUpdateTime && *serverUpdateTime < *storedUpdateTime)) {
        return std::nullopt;
    }
    return serverUpdateTime;
}
