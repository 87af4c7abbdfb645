#pragma once

#include <QList>

#include <optional>

// The ways the server's copies of one kind can have come from the device's uploads of that kind:
// each copy from exactly one upload whose span holds its time, each upload leaving at most one,
// and the uploads marked required (confirmed ones) exactly one.
//
// One explanation is found as a bipartite matching that covers every copy and every required
// upload: first the required uploads, by the end of their spans, each take the earliest copy
// still free in theirs (which covers them all whenever any matching does); then the copies, in
// time order, each take the free upload whose span ends first; augmenting paths then give an
// upload to any copy still without one. An augmenting path never takes a copy away from an
// upload that has one, so the required ones keep theirs. Every explanation covers every copy, so
// all have as many matched uploads as there are copies, and two differ by alternating paths
// alone: an upload goes without a copy in some explanation exactly when an alternating path
// leads from it to an upload without one (it is not required), and gets one in some explanation
// exactly when an alternating path leads from it to an optional upload with one. Both are read
// off the one explanation with a search over the graph each.
class CopyExplanation {
public:
    struct Span {
        qint64 from = 0;
        qint64 to = 0;
        bool holds(qint64 time) const { return time >= from && time <= to; }
    };

    // `copyTimes` in ascending order; `required` beside `uploadSpans`, or empty for none.
    CopyExplanation(QList<qint64> copyTimes, QList<Span> uploadSpans, QList<bool> required = {});

    // Whether any explanation exists.
    bool exists() const { return exists_; }
    // In the explanation found, the index of the copy `upload` left, or -1.
    int copyOf(int upload) const { return copyOf_.at(upload); }
    // Whether every explanation gives `upload` a copy.
    bool alwaysLeftOne(int upload) const;
    // Whether no explanation gives `upload` a copy.
    bool neverLeftOne(int upload) const;
    // Whether every explanation gives one of `uploads` a copy.
    bool oneOfAlwaysLeftOne(const QList<int>& uploads) const;

private:
    void match();
    bool giveUploadTo(int copy, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                      const QList<bool>& excluded) const;
    void findAlternatingPaths();

    QList<qint64> copyTimes_;
    QList<Span> uploadSpans_;
    QList<bool> required_;
    // The copies each upload's span holds: [first_, last_).
    QList<int> first_;
    QList<int> last_;
    // The uploads whose span holds each copy.
    QList<QList<int>> holders_;
    QList<int> copyOf_;
    QList<int> uploadOf_;
    bool exists_ = false;
    // From an upload an alternating path leads to one without a copy / to an optional one with one.
    QList<bool> canLoseItsCopy_;
    QList<bool> canGainACopy_;
};
