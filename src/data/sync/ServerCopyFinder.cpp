#include "data/sync/ServerCopyFinder.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Copy = ServerCopyFinder::Copy;
using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Span = ServerCopyFinder::Span;
using Verdict = ServerCopyFinder::Verdict;

constexpr qint64 kSkew = ServerCopyFinder::kClockSkew;
constexpr qint64 kLate = ServerCopyFinder::kLate;
constexpr qint64 kSlack = ServerCopyFinder::kSecondsSlack;
// The widest span an upload's copy can have: around the record's span by this much lies every
// copy of an upload whose span meets the record's.
constexpr qint64 kMargin = 2 * kSkew + kLate + 2 * kSlack;

bool meet(const Span& a, const Span& b) {
    return a.from <= b.to && b.from <= a.to;
}

bool within(const Span& inner, const Span& outer) {
    return inner.from >= outer.from && inner.to <= outer.to;
}

// A record on its way, whose upload line may not be written yet: anywhere the bound allows.
Span boundSpanOf(const Entry& record) {
    return {record.time - kSkew - kSlack, record.time + kSkew + kLate + kSlack};
}

QList<Span> pendingSpans(const Entry& record) {
    QList<Span> spans;
    for (const Send& send : record.sends) {
        if (send.outcome == Send::Outcome::Unanswered)
            spans.append(ServerCopyFinder::spanOf(record, send));
    }
    return spans;
}

// One way of weighing the copies: with the offsets the uploads knew, or with the bound alone.
class Weighing {
public:
    Weighing(const QList<Copy>& copies, const QList<Entry>& entries, const Entry& record, bool withOffset) {
        Span hull{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        for (const Send& send : record.sends) {
            if (send.outcome != Send::Outcome::Unanswered)
                continue;
            const Span own = ServerCopyFinder::spanOf(record, send, withOffset);
            hull = {std::min(hull.from, own.from), std::max(hull.to, own.to)};
        }
        const Span weighed{hull.from - kMargin, hull.to + kMargin};
        for (const Copy& copy : copies) {
            if (weighed.holds(copy.time)) {
                copyIds_.append(copy.id);
                copyTimes_.append(copy.time);
            }
        }
        for (const Entry& entry : entries) {
            for (const Send& send : entry.sends) {
                if (!send.mayHaveLeftACopy())
                    continue;
                const Span span = ServerCopyFinder::spanOf(entry, send, withOffset);
                if (!meet(span, weighed))
                    continue;
                const int index = int(uploads_.size());
                const bool inside = within(span, weighed);
                uploads_.append({send, inside});
                spans_.append(span);
                if (send.outcome == Send::Outcome::Confirmed && inside)
                    required_.insert(index);
                if (entry.id == record.id && send.outcome == Send::Outcome::Unanswered)
                    own_.insert(index);
            }
        }
    }

    std::optional<Verdict> verdict(qint64 readAt) const {
        const CopyExplanation explanation(copyTimes_, spans_);
        const std::optional<QList<int>> any = explanation.find(required_);
        if (!any)
            return std::nullopt;
        Verdict verdict;
        for (int upload = 0; upload < uploads_.size(); ++upload) {
            const auto& [send, inside] = uploads_.at(upload);
            if (send.outcome != Send::Outcome::Unanswered || !inside ||
                ServerCopyFinder::mayStillBeActedOn(send, readAt))
                continue;
            QSet<int> leftOne = required_;
            leftOne.insert(upload);
            if (!explanation.find(leftOne))
                verdict.disproven.append(send.id);
        }
        if (!explanation.find(required_, own_)) {
            verdict.kind = Verdict::Kind::Stored;
            for (const int upload : own_) {
                if (any->at(upload) >= 0) {
                    verdict.copy = copyIds_.at(any->at(upload));
                    break;
                }
            }
            return verdict;
        }
        const bool allDisproven = std::all_of(own_.cbegin(), own_.cend(), [&](int upload) {
            return verdict.disproven.contains(uploads_.at(upload).first.id);
        });
        verdict.kind = !own_.isEmpty() && allDisproven ? Verdict::Kind::NotStored : Verdict::Kind::Unsure;
        return verdict;
    }

private:
    QList<qint64> copyIds_;
    QList<qint64> copyTimes_;
    QList<std::pair<Send, bool>> uploads_; // each with whether its span lies wholly inside
    QList<Span> spans_;
    QSet<int> required_;
    QSet<int> own_;
};

} // namespace

Span ServerCopyFinder::spanOf(const Entry& record, const Send& send, bool withOffset) {
    qint64 low = -kSkew;
    qint64 high = kSkew;
    if (withOffset && send.offsetLowMs && send.offsetHighMs && *send.offsetLowMs >= -kSkew * 1000 &&
        *send.offsetHighMs <= kSkew * 1000) {
        low = qint64(std::floor(double(*send.offsetLowMs) / 1000.0));
        high = qint64(std::ceil(double(*send.offsetHighMs) / 1000.0));
    }
    const qint64 acting = send.outcome == Send::Outcome::Confirmed && send.answeredAt
                              ? std::clamp<qint64>(*send.answeredAt - send.sentAt, 0, kLate)
                              : kLate;
    return {record.time + low - kSlack, record.time + high + acting + kSlack};
}

qint64 ServerCopyFinder::firstNeeded(qint64 time) {
    return boundSpanOf(Entry{.time = time}).from - kMargin - kSkew - kLate - kSlack;
}

qint64 ServerCopyFinder::lastNeeded(qint64 time) {
    return boundSpanOf(Entry{.time = time}).to + kMargin + kSkew + kSlack;
}

bool ServerCopyFinder::mayStillBeActedOn(const Send& send, qint64 now) {
    return send.outcome == Send::Outcome::Unanswered && send.sentAt + kLate + kSlack >= now;
}

bool ServerCopyFinder::mayStillBeActedOn(const Entry& record, qint64 now) {
    return std::any_of(record.sends.cbegin(), record.sends.cend(),
                       [now](const Send& send) { return mayStillBeActedOn(send, now); });
}

std::optional<qint64> ServerCopyFinder::waitUntil(const QList<Entry>& entries, const QList<Entry>& onItsWay,
                                                  const Entry& record, qint64 now) {
    const QList<Span> own = pendingSpans(record);
    const auto confuses = [&own](const Span& span) {
        return std::any_of(own.cbegin(), own.cend(), [&span](const Span& each) { return meet(each, span); });
    };
    if (std::any_of(onItsWay.cbegin(), onItsWay.cend(),
                    [&](const Entry& sending) { return confuses(boundSpanOf(sending)); }))
        return now;
    std::optional<qint64> until;
    for (const Entry& entry : entries) {
        for (const Send& send : entry.sends) {
            if (mayStillBeActedOn(send, now) && confuses(spanOf(entry, send)))
                until = std::max(until.value_or(0), send.sentAt + kLate + kSlack + 1);
        }
    }
    return until;
}

QList<Copy> ServerCopyFinder::copiesOf(const CustomerDetailEntity& customer, qint64 sid, const Entry& like) {
    QList<Copy> copies;
    if (like.kind == Entry::Kind::Contact) {
        for (const ContactDetailEntity& contact : customer.contactdetails) {
            if (contact.type == like.contactType && contact.srcSalesID == sid)
                copies.append({contact.ID, contact.time});
        }
    } else {
        for (const TraceDetailEntity& note : customer.clienttracedetails) {
            if (note.salesID == sid && note.content == like.content)
                copies.append({note.ID, note.time});
        }
    }
    return copies;
}

Verdict ServerCopyFinder::judge(const QList<Copy>& copies, const QList<Entry>& entries, const Entry& record,
                                qint64 readAt) {
    for (const bool withOffset : {true, false}) {
        if (const std::optional<Verdict> verdict = Weighing(copies, entries, record, withOffset).verdict(readAt))
            return *verdict;
    }
    return Verdict();
}
