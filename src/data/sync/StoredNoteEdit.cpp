#include "data/sync/StoredNoteEdit.h"

#include "customers/LevelTransformHelper.h"
#include "data/net/RKSHttpRequestSync.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "data/sync/LedgeredUpload.h"
#include "data/sync/SyncNotifications.h"
#include "data/sync/UploadFailure.h"
#include "data/sync/UploadSession.h"
#include "data/sync/UploadsInFlight.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// The answers, each dropped once the context is gone.
StoredNoteEdit::Answers boundTo(QObject* context, StoredNoteEdit::Answers answers) {
    const auto bind = [context](auto answer) {
        return guarded(context, [answer = std::move(answer)](auto&&... args) {
            if (answer)
                answer(std::forward<decltype(args)>(args)...);
        });
    };
    return {bind(std::move(answers.onItsWay)), bind(std::move(answers.waits)), bind(std::move(answers.stored)),
            bind(std::move(answers.refused)), bind(std::move(answers.notQueued))};
}

// Sends the edit queued in `queue` as `queued`, held as on its way until its answer settles it.
void sendQueued(const std::shared_ptr<TraceDB>& queue, const std::shared_ptr<UploadLedger>& ledger, qint64 sid,
                const TraceDetailEntity& queued, const StoredNoteEdit::Answers& page) {
    page.onItsWay(queued);
    const qint64 row = *queued.queueRowID;
    const UploadsInFlight::Row inFlight = UploadsInFlight::rowOf(*queue, UploadLedgerEntry::Kind::Note, row);
    UploadsInFlight::hold(inFlight);
    // Its salesperson's session ended, or its answer was lost (the server may have made it), or
    // it never reached the server: the edit waits in their queue, marked when it may have been
    // made, and the page keeps its words. Passes leave it alone until then.
    auto waits = [queue, queued, inFlight, page](bool mayBeMade) {
        TraceDetailEntity waiting = queued;
        waiting.noUploaded = true;
        waiting.sentUnanswered = mayBeMade;
        auto announce = [inFlight, page, waiting](bool) {
            UploadsInFlight::release(inFlight);
            NotificationCenter::defaultCenter().post(kHandleTraceErrorNotification, QVariant::fromValue(waiting));
            page.waits(waiting);
        };
        if (mayBeMade)
            queue->markSentUnanswered(*waiting.queueRowID, nullptr, announce);
        else
            announce(true);
    };
    // Confirmed, its row leaves only as it was read: edited again meanwhile, it stays as the newer
    // edit and waits for a pass.
    auto confirmed = [queue, queued, inFlight, page, waits] {
        queue->deleteDataUnlessChanged(queued, nullptr, [queued, inFlight, page, waits](bool kept) {
            if (kept) {
                waits(false);
                return;
            }
            UploadsInFlight::release(inFlight);
            page.stored(*queued.queueRowID);
        });
    };
    // Refused by the server, it can never go: it leaves its queue.
    auto refused = [queue, queued, inFlight, page](const QString& message) {
        queue->deleteDataWithID(*queued.queueRowID, nullptr, [queued, inFlight, page, message](bool) {
            UploadsInFlight::release(inFlight);
            page.refused(*queued.queueRowID, message);
        });
    };
    // The ledger keeps the edit before it goes, and its answer after, whether or not the page is
    // still there: a look-up must never take the edited copy for another note of its new words.
    auto send = [sid, queued, confirmed, refused, waits](LedgeredUpload::Finish finish) {
        if (!UploadSession::admits(sid)) {
            finish(UploadLedger::Answer::NotStored, std::nullopt);
            waits(false);
            return;
        }
        RKSHttpRequestSync::updateTraceWithSid(
            sid, queued.customerID, LevelTransformHelper::transformStringToEMarkLevel(queued.marklevel),
            LevelTransformHelper::transformStringToETracestate(queued.tracestate), queued.content, queued.ID, 0,
            [finish, confirmed](const std::optional<AddTraceDetailEntity>&) {
                finish(UploadLedger::Answer::Confirmed, std::nullopt);
                confirmed();
            },
            [finish, refused, waits](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
                const UploadFailure failure = UploadFailure::of(type, code);
                const UploadLedger::Answer answer = LedgeredUpload::answerOf(failure);
                finish(answer, std::nullopt);
                if (failure.isRecordRefused()) {
                    refused(message);
                    return;
                }
                waits(answer == UploadLedger::Answer::Unknown);
            });
    };
    // An edit the ledger could not keep is not sent then: it waits in its queue for a pass.
    LedgeredUpload::start(ledger, LedgeredUpload::recordOf(queued), std::move(send), [waits] { waits(false); });
}

} // namespace

void StoredNoteEdit::send(const TraceDetailEntity& edit, QObject* context, Answers answers) {
    const Answers page = boundTo(context, std::move(answers));
    // The files and the salesperson of the session the edit was made in, whatever session
    // follows before its queue row is written.
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<TraceDB> queue = database->traceDB();
    if (!queue) {
        page.notQueued();
        return;
    }
    TraceDetailEntity change = edit;
    change.queueRowID.reset();
    change.noUploaded = false;
    change.sentUnanswered = false;
    // The edit is made now. The note's time is the server's stamp, on no clock of this device's.
    change.runningTime = Clock::runningMSecs() / 1000;
    change.boot = Clock::bootId();
    // Queued before it goes, as an edit of the server's note: an app ended while it is on its way
    // leaves it waiting for a pass.
    queue->insertData(change, nullptr,
                      [queue, ledger = database->uploadLedger(), sid = UserInfo::signedInUserId(), change,
                       page](qint64 row) {
                          if (row <= 0) {
                              page.notQueued();
                              return;
                          }
                          TraceDetailEntity queued = change;
                          queued.queueRowID = row;
                          sendQueued(queue, ledger, sid, queued, page);
                      });
}
