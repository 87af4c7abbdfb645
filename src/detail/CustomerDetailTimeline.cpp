#include "detail/CustomerDetailTimeline.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"

#include "data/net/ServerClock.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/UploadsInFlight.h"
#include "platform/foundation/Clock.h"

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Where on the server's timeline the copy of a record made at `time` (on the running clock) would
// lie, and where most likely: the server's clock as last known, however far off, else anywhere
// the bound allows.
struct CopyPlace {
    explicit CopyPlace(qint64 time) {
        qint64 low = -ServerCopyFinder::kClockSkew;
        qint64 high = ServerCopyFinder::kClockSkew;
        if (const std::optional<ServerClock::Offset> offset = ServerClock::estimate(Clock::runningMSecs())) {
            low = offset->lowMs / 1000 - 1;
            high = offset->highMs / 1000 + 1;
        }
        from = time + low - ServerCopyFinder::kSecondsSlack;
        to = time + high + ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack;
        likely = time + (low + high) / 2;
    }
    qint64 from;
    qint64 to;
    qint64 likely;
};

// Leaves out of `copies` the one nearest to where the copy of each waiting record of `queued`
// that went unanswered would lie, among those `isOfKind` says are of its kind.
template <typename Copy, typename Queued, typename IsOfKind>
void leaveOutOwnCopies(QList<Copy>& copies, const QList<Queued>& queued, IsOfKind isOfKind) {
    for (const Queued& record : queued) {
        if (!record.sentUnanswered)
            continue;
        const CopyPlace place(LedgeredUpload::runningTimeOf(record));
        qsizetype nearest = -1;
        for (qsizetype i = 0; i < copies.size(); ++i) {
            const qint64 time = copies.at(i).time;
            if (!isOfKind(copies.at(i), record) || time < place.from || time > place.to)
                continue;
            if (nearest < 0 || std::abs(time - place.likely) < std::abs(copies.at(nearest).time - place.likely))
                nearest = i;
        }
        if (nearest >= 0)
            copies.removeAt(nearest);
    }
}

void leaveOutOwnCopies(CustomerDetailEntity& detail, const TraceDB::Notes& notes,
                       const ContactQueueDB::Records& contacts) {
    leaveOutOwnCopies(detail.contactdetails, contacts, [](const ContactDetailEntity& copy, const ContactInfoData& record) {
        return copy.type == record.contacttype.value_or(0) && copy.srcSalesID == record.sid;
    });
    // A waiting edit stands for the server's note it changes, whatever words that shows; a new
    // note for the copy of its words nearest where its own would lie.
    TraceDB::Notes newNotes;
    for (const TraceDetailEntity& note : notes) {
        if (note.ID >= 1)
            detail.clienttracedetails.removeIf([&note](const TraceDetailEntity& copy) { return copy.ID == note.ID; });
        else
            newNotes.append(note);
    }
    leaveOutOwnCopies(detail.clienttracedetails, newNotes,
                      [](const TraceDetailEntity& copy, const TraceDetailEntity& note) {
                          return copy.salesID == note.salesID && copy.content == note.content;
                      });
}

} // namespace

void CustomerDetailTimeline::mergeDetails(CustomerDetailEntity detail, QObject* context,
                                          std::function<void(CustomerDetailEntity)> done) {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<ContactQueueDB> contacts = database->contactQueueDB();
    const qint64 cid = detail.cid;
    // The queued follow-ups, then the queued contacts, each read on the file's queue.
    database->traceDB()->getAllDataWithCid(
        cid, context,
        [contacts, cid, context, detail = std::move(detail),
         done = std::move(done)](TraceDB::Notes traces) mutable {
            contacts->getAllContactDataByCid(
                cid, context,
                [traces = std::move(traces), detail = std::move(detail),
                 done = std::move(done)](ContactQueueDB::Records queued) mutable {
                    // A call on its way from this page is the page's own line until its answer fails.
                    queued.removeIf([](const ContactInfoData& record) { return UploadsInFlight::isHeld(record); });
                    leaveOutOwnCopies(detail, traces, queued);
                    detail.mergeDetails(traces, queued);
                    detail.insertData();
                    done(std::move(detail));
                });
        });
}
