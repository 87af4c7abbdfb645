#include "data/net/RKSHttpRequestPending.h"

#include "data/store/DBHelper.h"
#include "data/store/PendingMessageDB.h"
#include "data/net/UserInfo.h"

#include <QDateTime>
#include <QDebug>

namespace {

QList<PendingMessageEntity> leadsOf(const MResponseObj& response) {
    QList<PendingMessageEntity> leads;
    const QJsonArray list = response.result ? response.result->list : QJsonArray();
    for (const QJsonValue& entry : list) {
        if (!entry.isObject()) {
            continue;
        }
        if (auto lead = PendingMessageEntity::fromJson(entry.toObject())) {
            leads.append(std::move(*lead));
        }
    }
    return leads;
}

bool isSignedIn(qint64 userId) {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user && user->userId == userId;
}

// Empties the store and fills it with `leads` (both queued in order on the database's queue),
// then hands the leads on; the console shows how long the rewrite took.
void replaceStoredLeads(const QList<PendingMessageEntity>& leads, std::function<void()> done) {
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    qDebug("time1 %lld", started);
    const std::shared_ptr<PendingMessageDB> store = DBHelper::sharedInstance()->pendingMessageDB();
    store->clearCustomer(nullptr, nullptr);
    store->addCustomerList(leads, nullptr, [started, done = std::move(done)](bool) {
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
    const auto wanted = [stillWanted] { return !stillWanted || stillWanted(); };
    app()->getPath(
        "getuntreatedclientlist", {{"sid", *sid}, {"TIMEOUT", 120}},
        [userId = *sid, success, failure, wanted](const MResponseObj& response) {
            if (!wanted()) {
                return;
            }
            if (!isSignedIn(userId)) {
                if (failure)
                    failure(kNotLoginMessage);
                return;
            }
            const QList<PendingMessageEntity> leads = leadsOf(response);
            replaceStoredLeads(leads, [success, leads] {
                if (success)
                    success(leads);
            });
        },
        [wanted, failure = messageOnly(failure)](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
            if (wanted()) {
                failure(type, code, message);
            }
        });
}
