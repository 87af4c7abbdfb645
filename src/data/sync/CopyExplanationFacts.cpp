#include "data/sync/CopyExplanationFacts.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <utility>
#include <vector>

namespace {

// The first index from `at` on that `next` does not skip.
int unskipped(std::vector<int>& next, int at) {
    int root = at;
    while (next[size_t(root)] != root)
        root = next[size_t(root)];
    while (next[size_t(at)] != root)
        at = std::exchange(next[size_t(at)], root);
    return root;
}

// The latest window end over a row of uploads, each leaf one of them (-1 once taken out), so
// that one whose window reaches past a copy is found among the first so many.
class LatestEnds {
public:
    explicit LatestEnds(const QList<int>& ends) {
        while (size_ < ends.size())
            size_ *= 2;
        ends_.assign(2 * size_t(size_), -1);
        for (qsizetype i = 0; i < ends.size(); ++i)
            ends_[size_t(size_ + i)] = ends.at(i);
        for (int node = size_ - 1; node > 0; --node)
            ends_[size_t(node)] = std::max(ends_[size_t(2 * node)], ends_[size_t(2 * node + 1)]);
    }

    // One of the first `count` whose end lies past `copy`, or -1.
    int pastAmongFirst(int count, int copy) const { return find(1, 0, size_, count, copy); }

    void takeOut(int leaf) {
        int node = size_ + leaf;
        ends_[size_t(node)] = -1;
        for (node /= 2; node > 0; node /= 2)
            ends_[size_t(node)] = std::max(ends_[size_t(2 * node)], ends_[size_t(2 * node + 1)]);
    }

private:
    int find(int node, int from, int to, int count, int copy) const {
        if (from >= count || ends_[size_t(node)] <= copy)
            return -1;
        if (to - from == 1)
            return from;
        const int middle = (from + to) / 2;
        const int left = find(2 * node, from, middle, count, copy);
        return left >= 0 ? left : find(2 * node + 1, middle, to, count, copy);
    }

    int size_ = 1;
    std::vector<int> ends_;
};

} // namespace

CopyExplanationFacts::CopyExplanationFacts(int copies, QList<Window> windows, QList<bool> required)
    : copies_(copies), windows_(std::move(windows)), required_(std::move(required)) {
    const int uploads = int(windows_.size());
    byFirst_.resize(uploads);
    std::iota(byFirst_.begin(), byFirst_.end(), 0);
    std::sort(byFirst_.begin(), byFirst_.end(),
              [this](int a, int b) { return windows_.at(a).first < windows_.at(b).first; });
    uploadOf_.fill(-1, copies_);
    copyOf_.fill(-1, uploads);
    QList<int> requiredCopy(uploads, -1);
    // One explanation exists when every copy can be given an upload and every required upload a
    // copy, each on its own: of a matching of each, one of both is made.
    if (!coverEveryCopy(QList<bool>(uploads, false), uploadOf_) || !coverEveryRequired(requiredCopy))
        return;
    exists_ = true;
    for (int copy = 0; copy < copies_; ++copy)
        copyOf_[uploadOf_.at(copy)] = copy;
    // A required upload the copies' matching left without one takes its own copy from the
    // required uploads' matching; the upload that held it does the same in turn, down to an
    // optional one, which goes without.
    for (int upload = 0; upload < uploads; ++upload) {
        for (int taker = upload; required_.at(taker) && copyOf_.at(taker) < 0;) {
            const int copy = requiredCopy.at(taker);
            const int giver = uploadOf_.at(copy);
            copyOf_[giver] = -1;
            copyOf_[taker] = copy;
            uploadOf_[copy] = taker;
            taker = giver;
        }
    }
}

// The copies in time order, each taking the free upload (but the `excluded`) whose window ends
// first: every copy gets one whenever any matching gives them all one.
bool CopyExplanationFacts::coverEveryCopy(const QList<bool>& excluded, QList<int>& uploadOf) const {
    using Ending = std::pair<int, int>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> open;
    qsizetype next = 0;
    for (int copy = 0; copy < copies_; ++copy) {
        for (; next < byFirst_.size() && windows_.at(byFirst_.at(next)).first <= copy; ++next) {
            const int upload = byFirst_.at(next);
            if (!excluded.at(upload))
                open.push({windows_.at(upload).last, upload});
        }
        while (!open.empty() && open.top().first <= copy)
            open.pop();
        if (open.empty())
            return false;
        uploadOf[copy] = open.top().second;
        open.pop();
    }
    return true;
}

// The required uploads, the one whose window ends first first, each taking the earliest free
// copy in its window: every one gets one whenever any matching gives them all one.
bool CopyExplanationFacts::coverEveryRequired(QList<int>& copyOf) const {
    QList<int> required;
    for (qsizetype upload = 0; upload < windows_.size(); ++upload) {
        if (required_.at(upload))
            required.append(int(upload));
    }
    std::sort(required.begin(), required.end(),
              [this](int a, int b) { return windows_.at(a).last < windows_.at(b).last; });
    std::vector<int> nextFree(size_t(copies_) + 1);
    std::iota(nextFree.begin(), nextFree.end(), 0);
    for (const int upload : required) {
        const int copy = unskipped(nextFree, std::min(windows_.at(upload).first, copies_));
        if (copy >= windows_.at(upload).last)
            return false;
        copyOf[upload] = copy;
        nextFree[size_t(copy)] = copy + 1;
    }
    return true;
}

void CopyExplanationFacts::findAlternatingPaths() {
    pathsFound_ = true;
    const int uploads = int(windows_.size());
    // An upload loses its copy when one whose window holds that copy can give up its own in
    // turn, down to one without a copy. Each copy is passed once: once its upload is known to
    // lose it, no later taker needs it.
    canLoseItsCopy_.fill(false, uploads);
    std::vector<int> unvisited(size_t(copies_) + 1);
    std::iota(unvisited.begin(), unvisited.end(), 0);
    QList<int> queue;
    for (int upload = 0; upload < uploads; ++upload) {
        if (copyOf_.at(upload) < 0) {
            canLoseItsCopy_[upload] = true;
            queue.append(upload);
        }
    }
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const Window window = windows_.at(queue.at(at));
        for (int copy = unskipped(unvisited, std::min(window.first, copies_)); copy < window.last;
             copy = unskipped(unvisited, copy + 1)) {
            const int giver = uploadOf_.at(copy);
            unvisited[size_t(copy)] = copy + 1;
            canLoseItsCopy_[giver] = true;
            queue.append(giver);
        }
    }

    // An upload gains a copy when its window holds the copy of one that can pass its own on: an
    // optional one that gives it up, or a required one that gains another in turn. Each required
    // upload is passed once, found by the latest end among those whose windows start early enough.
    QList<int> required;
    QList<int> requiredFirsts;
    QList<int> requiredEnds;
    for (const int upload : byFirst_) {
        if (copyOf_.at(upload) >= 0 && required_.at(upload)) {
            required.append(upload);
            requiredFirsts.append(windows_.at(upload).first);
            requiredEnds.append(windows_.at(upload).last);
        }
    }
    LatestEnds stillHolding(requiredEnds);
    std::vector<bool> passedOn(size_t(copies_), false);
    queue.clear();
    for (int upload = 0; upload < uploads; ++upload) {
        if (copyOf_.at(upload) >= 0 && !required_.at(upload))
            queue.append(upload);
    }
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const int copy = copyOf_.at(queue.at(at));
        passedOn[size_t(copy)] = true;
        const int startedBefore =
            int(std::upper_bound(requiredFirsts.cbegin(), requiredFirsts.cend(), copy) - requiredFirsts.cbegin());
        for (int holder = stillHolding.pastAmongFirst(startedBefore, copy); holder >= 0;
             holder = stillHolding.pastAmongFirst(startedBefore, copy)) {
            stillHolding.takeOut(holder);
            queue.append(required.at(holder));
        }
    }
    std::vector<int> passedBefore(size_t(copies_) + 1, 0);
    for (int copy = 0; copy < copies_; ++copy)
        passedBefore[size_t(copy) + 1] = passedBefore[size_t(copy)] + (passedOn[size_t(copy)] ? 1 : 0);
    canGainACopy_.fill(false, uploads);
    for (int upload = 0; upload < uploads; ++upload) {
        const Window window = windows_.at(upload);
        if (copyOf_.at(upload) < 0 && window.first < window.last)
            canGainACopy_[upload] = passedBefore[size_t(window.last)] > passedBefore[size_t(window.first)];
    }
}

bool CopyExplanationFacts::alwaysLeftOne(int upload) {
    if (!pathsFound_)
        findAlternatingPaths();
    return copyOf_.at(upload) >= 0 && (required_.at(upload) || !canLoseItsCopy_.at(upload));
}

bool CopyExplanationFacts::neverLeftOne(int upload) {
    if (!pathsFound_)
        findAlternatingPaths();
    return copyOf_.at(upload) < 0 && !canGainACopy_.at(upload);
}

bool CopyExplanationFacts::oneOfAlwaysLeftOne(const QList<int>& uploads) {
    if (std::any_of(uploads.cbegin(), uploads.cend(), [this](int upload) { return alwaysLeftOne(upload); }))
        return true;
    // The explanation at hand gives none of them a copy.
    if (uploads.size() < 2 ||
        std::all_of(uploads.cbegin(), uploads.cend(), [this](int upload) { return copyOf_.at(upload) < 0; }))
        return false;
    // None required (each would have its copy always): whether the copies find uploads without them.
    QList<bool> excluded(windows_.size(), false);
    for (const int upload : uploads)
        excluded[upload] = true;
    QList<int> uploadOf(copies_, -1);
    return !coverEveryCopy(excluded, uploadOf);
}
