/*
 * Turns the entries of a leads reply into records, noting why each unusable entry was left out and
 * whether the list as a whole must be refused. fromResult settles the null and list-less cases,
 * then leaves the rest to fromList.
 */
#include "data/net/PendingLeadList.h"

#include <QJsonObject>
#include <QSet>

PendingLeadList PendingLeadList::fromList(const QJsonArray& list) {
    PendingLeadList made;
    // Tested before any entry is mapped, so an oversized list costs no mapping and comes back with
    // no leads and no skip notes.
    if (list.size() > kMaxLeads) {
        made.refusal = QStringLiteral("%1 leads, more than %2").arg(list.size()).arg(kMaxLeads);
        return made;
    }
    QSet<qint64> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue entry = list.at(i);
        QString error;
        const std::optional<PendingMessageEntity> lead =
            entry.isObject() ? PendingMessageEntity::fromJson(entry.toObject(), &error) : std::nullopt;
        // The order of the tests matters: cid can be read only once the entry has mapped, and only
        // a kept lead enters `seen`.
        if (!lead) {
            made.skipped.append(QStringLiteral("lead %1 does not map: %2")
                                    .arg(i)
                                    .arg(entry.isObject() ? error : QStringLiteral("not an object")));
        } else if (lead->cid <= 0) {
            made.skipped.append(QStringLiteral("lead %1 has no positive cid (%2)").arg(i).arg(lead->cid));
        } else if (seen.contains(lead->cid)) {
            made.skipped.append(QStringLiteral("lead %1 repeats cid %2").arg(i).arg(lead->cid));
        } else {
            seen.insert(lead->cid);
            made.leads.append(*lead);
        }
    }
    // An empty list passes with no refusal; three entries that were all skipped are refused, with
    // their three reasons still in `skipped`.
    if (!list.isEmpty() && made.leads.isEmpty()) {
        made.refusal = QStringLiteral("none of the %1 leads is usable").arg(list.size());
    }
    return made;
}

PendingLeadList PendingLeadList::fromResult(const std::optional<MResult>& result) {
    if (result && !result->hasList) {
        PendingLeadList made;
        made.refusal = QStringLiteral("the result holds no list");
        return made;
    }
    return fromList(result ? result->list : QJsonArray());
}
