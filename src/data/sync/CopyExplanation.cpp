#include "data/sync/CopyExplanation.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <utility>
#include <vector>

CopyExplanation::CopyExplanation(QList<qint64> copyTimes, QList<Span> uploadSpans, QList<bool> required)
    : copyTimes_(std::move(copyTimes)), uploadSpans_(std::move(uploadSpans)), required_(std::move(required)) {
    if (required_.isEmpty())
        required_.resize(uploadSpans_.size(), false);
    match();
}

void CopyExplanation::match() {
    const int uploads = int(uploadSpans_.size());
    const int copies = int(copyTimes_.size());
    first_.resize(uploads);
    last_.resize(uploads);
    holders_.resize(copies);
    for (int upload = 0; upload < uploads; ++upload) {
        const Span& span = uploadSpans_.at(upload);
        first_[upload] = int(std::lower_bound(copyTimes_.cbegin(), copyTimes_.cend(), span.from) - copyTimes_.cbegin());
        last_[upload] = int(std::upper_bound(copyTimes_.cbegin(), copyTimes_.cend(), span.to) - copyTimes_.cbegin());
        for (int copy = first_.at(upload); copy < last_.at(upload); ++copy)
            holders_[copy].append(upload);
    }
    copyOf_.fill(-1, uploads);
    uploadOf_.fill(-1, copies);

    // The required uploads, the one whose span ends first first, each take the earliest free copy
    // in their span; `nextFree` skips the copies taken.
    QList<int> required;
    for (int upload = 0; upload < uploads; ++upload) {
        if (required_.at(upload))
            required.append(upload);
    }
    std::sort(required.begin(), required.end(), [this](int a, int b) {
        return std::pair(uploadSpans_.at(a).to, uploadSpans_.at(a).from) <
               std::pair(uploadSpans_.at(b).to, uploadSpans_.at(b).from);
    });
    std::vector<int> nextFree(size_t(copies) + 1);
    std::iota(nextFree.begin(), nextFree.end(), 0);
    const auto freeFrom = [&nextFree](int copy) {
        int root = copy;
        while (nextFree[size_t(root)] != root)
            root = nextFree[size_t(root)];
        while (nextFree[size_t(copy)] != root)
            copy = std::exchange(nextFree[size_t(copy)], root);
        return root;
    };
    for (const int upload : required) {
        const int copy = freeFrom(first_.at(upload));
        if (copy >= last_.at(upload))
            return;
        copyOf_[upload] = copy;
        uploadOf_[copy] = upload;
        nextFree[size_t(copy)] = copy + 1;
    }

    // The copies still free, in time order, each take the free upload whose span ends first.
    QList<int> optional;
    for (int upload = 0; upload < uploads; ++upload) {
        if (copyOf_.at(upload) < 0)
            optional.append(upload);
    }
    std::sort(optional.begin(), optional.end(),
              [this](int a, int b) { return uploadSpans_.at(a).from < uploadSpans_.at(b).from; });
    using Ending = std::pair<qint64, int>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> started;
    qsizetype next = 0;
    for (int copy = 0; copy < copies; ++copy) {
        const qint64 time = copyTimes_.at(copy);
        for (; next < optional.size() && uploadSpans_.at(optional.at(next)).from <= time; ++next)
            started.push({uploadSpans_.at(optional.at(next)).to, optional.at(next)});
        while (!started.empty() && started.top().first < time)
            started.pop();
        if (uploadOf_.at(copy) >= 0 || started.empty())
            continue;
        const int upload = started.top().second;
        started.pop();
        copyOf_[upload] = copy;
        uploadOf_[copy] = upload;
    }

    // What the greedy shares left over, augmenting paths settle.
    const QList<bool> none(uploads, false);
    for (int copy = 0; copy < copies; ++copy) {
        if (uploadOf_.at(copy) >= 0)
            continue;
        QList<bool> seen(uploads, false);
        if (!giveUploadTo(copy, copyOf_, uploadOf_, seen, none))
            return;
    }
    exists_ = true;
    findAlternatingPaths();
}

// An augmenting path from `copy`, which has no upload, over uploads not yet visited.
bool CopyExplanation::giveUploadTo(int copy, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                                   const QList<bool>& excluded) const {
    for (const int upload : holders_.at(copy)) {
        if (seen.at(upload) || excluded.at(upload))
            continue;
        seen[upload] = true;
        const int held = copyOf.at(upload);
        if (held < 0 || giveUploadTo(held, copyOf, uploadOf, seen, excluded)) {
            copyOf[upload] = copy;
            uploadOf[copy] = upload;
            return true;
        }
    }
    return false;
}

void CopyExplanation::findAlternatingPaths() {
    const int uploads = int(uploadSpans_.size());
    // An upload loses its copy when one whose span holds that copy can give up its own in turn,
    // down to one without a copy, which takes the last.
    canLoseItsCopy_.fill(false, uploads);
    QList<int> queue;
    for (int upload = 0; upload < uploads; ++upload) {
        if (copyOf_.at(upload) < 0) {
            canLoseItsCopy_[upload] = true;
            queue.append(upload);
        }
    }
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const int taker = queue.at(at);
        for (int copy = first_.at(taker); copy < last_.at(taker); ++copy) {
            const int giver = uploadOf_.at(copy);
            if (copy == copyOf_.at(taker) || canLoseItsCopy_.at(giver))
                continue;
            canLoseItsCopy_[giver] = true;
            queue.append(giver);
        }
    }

    // An upload gains a copy when it can take one from an upload that can pass its own on in
    // turn, down to an optional one that gives its copy up.
    canGainACopy_.fill(false, uploads);
    QList<bool> passesOn(uploads, false);
    queue.clear();
    for (int upload = 0; upload < uploads; ++upload) {
        if (copyOf_.at(upload) >= 0 && !required_.at(upload)) {
            passesOn[upload] = true;
            queue.append(upload);
        }
    }
    for (qsizetype at = 0; at < queue.size(); ++at) {
        const int giver = queue.at(at);
        for (const int taker : holders_.at(copyOf_.at(giver))) {
            if (taker == giver)
                continue;
            canGainACopy_[taker] = true;
            if (copyOf_.at(taker) >= 0 && !passesOn.at(taker)) {
                passesOn[taker] = true;
                queue.append(taker);
            }
        }
    }
}

bool CopyExplanation::alwaysLeftOne(int upload) const {
    return copyOf_.at(upload) >= 0 && (required_.at(upload) || !canLoseItsCopy_.at(upload));
}

bool CopyExplanation::neverLeftOne(int upload) const {
    return copyOf_.at(upload) < 0 && !canGainACopy_.at(upload);
}

bool CopyExplanation::oneOfAlwaysLeftOne(const QList<int>& uploads) const {
    if (std::any_of(uploads.cbegin(), uploads.cend(), [this](int upload) { return alwaysLeftOne(upload); }))
        return true;
    if (uploads.size() < 2)
        return false;
    // Each may go without; whether all of them at once can: their copies must find other uploads.
    QList<int> copyOf = copyOf_;
    QList<int> uploadOf = uploadOf_;
    QList<bool> excluded(uploadSpans_.size(), false);
    QList<int> freed;
    for (const int upload : uploads) {
        excluded[upload] = true;
        if (const int copy = copyOf.at(upload); copy >= 0) {
            freed.append(copy);
            uploadOf[copy] = -1;
            copyOf[upload] = -1;
        }
    }
    for (const int copy : freed) {
        QList<bool> seen(uploadSpans_.size(), false);
        if (!giveUploadTo(copy, copyOf, uploadOf, seen, excluded))
            return true;
    }
    return false;
}
