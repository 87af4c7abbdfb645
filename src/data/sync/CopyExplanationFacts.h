#pragma once

#include <QList>

// What every explanation of one chain's copies agrees on (the ways CopyExplanation weighs, each
// copy from exactly one upload whose span holds it, each upload leaving at most one and each
// required upload exactly one), told without naming the copy any upload left: whether there is
// an explanation, which uploads every explanation gives a copy, which none does, and whether
// every explanation gives one of several uploads a copy.
//
// Each upload's span holds a window of the copies in time order, so one explanation is put
// together from two greedy ones (the copies each taking the free upload whose window ends
// first; the required uploads, by their windows' ends, each the earliest free copy), and its
// alternating paths are walked with each copy and each upload passed once. What CopyExplanation
// pays for every pair of an upload and a copy it holds, this pays about once per upload and
// copy: the weighing of every offset of the stamps asks it at each offset.
class CopyExplanationFacts {
public:
    // The copies an upload's span holds, in time order: [first, last).
    struct Window {
        int first = 0;
        int last = 0;
        bool operator==(const Window&) const = default;
    };

    // `required` beside `windows`.
    CopyExplanationFacts(int copies, QList<Window> windows, QList<bool> required);

    bool exists() const { return exists_; }
    // The rest are asked only where an explanation exists.
    bool alwaysLeftOne(int upload);
    bool neverLeftOne(int upload);
    bool oneOfAlwaysLeftOne(const QList<int>& uploads);

private:
    bool coverEveryCopy(const QList<bool>& excluded, QList<int>& uploadOf) const;
    bool coverEveryRequired(QList<int>& copyOf) const;
    void findAlternatingPaths();

    int copies_;
    QList<Window> windows_;
    QList<bool> required_;
    // The uploads by their windows' starts.
    QList<int> byFirst_;
    // One explanation.
    QList<int> copyOf_;
    QList<int> uploadOf_;
    bool exists_ = false;
    bool pathsFound_ = false;
    QList<bool> canLoseItsCopy_;
    QList<bool> canGainACopy_;
};
