/*
 * Fetches the signed-in salesperson's leads, maps them and rewrites the local store before handing
 * them to the caller. The reply passes three gates in order: whether the caller still wants it,
 * whether the same user is still signed in, and whether the list is accepted. Only then is the
 * store touched.
 */
#include "data/net/RKSHttpRequestPending.h"

#include "data/net/PendingLeadList.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/PendingMessageDB.h"
#include "platform/foundation/RefusalLog.h"

#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcPending, "zelvaro.pending")

const QString kSource = QStringLiteral("pending leads");

// Reads the user afresh on each call, since the answer may change between sending and reply.
bool isSignedIn(qint64 userId) {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user && user->userId == userId;
}

// Replaces the stored leads with `leads` in one go on the database's queue, then hands the leads
// on; the console shows how long the rewrite took.
void replaceStoredLeads(const QList<PendingMessageEntity>& leads, std::function<void()> done) {
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    qDebug("time1 %lld", started);
    DBHelper::sharedInstance()->pendingMessageDB()->replaceCustomerList(
        leads, nullptr, [started, done = std::move(done)](bool) {
            const qint64 finished = QDateTime::currentSecsSinceEpoch();
            qDebug("time2 %lld", finished);
            qDebug("offset %lld", finished - started);
            done();
        });
}

} // namespace

void RKSHttpRequestPending::getToDoListSuccess(LeadsSuccess success, MessageFailure failure,
                                               std::function<bool()> stillWanted) {
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    // Without a `stillWanted` function each reply counts as wanted.
    const auto wanted = [stillWanted] { return !stillWanted || stillWanted(); };
    app()->getPath(
        "getuntreatedclientlist", {{"sid", *sid}, {"TIMEOUT", 120}},
        [userId = *sid, success, failure, wanted](const MResponseObj& response) {
            // Asked before the sign-in check, so an overtaken load stays silent even if the user
            // has changed.
            if (!wanted()) {
                return;
            }
            if (!isSignedIn(userId)) {
                if (failure)
                    failure(kNotLoginMessage);
                return;
            }
            const PendingLeadList mapped = PendingLeadList::fromResult(response.result);
            // Logged before the refusal check, so skipped entries are recorded for a refused list
            // too.
            RefusalLog::writeSkipped(
                lcPending(), kSource, mapped.skipped,
                QStringLiteral("a list of %1 leads").arg(response.result ? response.result->list.size() : 0));
            if (mapped.isRefused()) {
                RefusalLog::write(lcPending(), kSource, mapped.refusal);
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                return;
            }
            // The list is copied into the callback because `mapped` is gone by the time the store
            // answers.
            replaceStoredLeads(mapped.leads, [success, leads = mapped.leads] {
                if (success)
                    success(leads);
            });
        },
        [wanted, failure = messageOnly(failure)](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
            // An overtaken request must not report its failure over the newer load.
            if (wanted()) {
                failure(type, code, message);
            }
        });
}
