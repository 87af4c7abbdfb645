#pragma once

#include <QList>
#include <QSet>

#include <optional>

// The ways the server's copies of one kind can have come from the device's uploads of that kind:
// each copy from exactly one upload whose span holds its time, each upload leaving at most one.
// The uploads given as required (confirmed ones) leave exactly one.
//
// A bipartite matching, found exactly with augmenting paths: first every required upload is
// given a copy, then every copy an upload. An augmenting path never takes a match away from
// anyone who has one, so the second round keeps what the first gave; and since a matching that
// covers every copy and one that covers every required upload together give one that covers
// both, an explanation exists exactly when both rounds succeed.
class CopyExplanation {
public:
    struct Span {
        qint64 from = 0;
        qint64 to = 0;
        bool holds(qint64 time) const { return time >= from && time <= to; }
    };

    CopyExplanation(QList<qint64> copyTimes, QList<Span> uploadSpans);

    // An explanation in which the uploads of `required` each left a copy and those of `excluded`
    // none: for each upload, the index of its copy or -1. Nothing when there is none.
    std::optional<QList<int>> find(const QSet<int>& required, const QSet<int>& excluded = {}) const;

private:
    bool canLeave(int upload, int copy) const;
    bool giveCopyTo(int upload, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                    const QSet<int>& excluded) const;
    bool giveUploadTo(int copy, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                      const QSet<int>& excluded) const;

    QList<qint64> copyTimes_;
    QList<Span> uploadSpans_;
};
