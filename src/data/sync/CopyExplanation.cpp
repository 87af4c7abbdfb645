#include "data/sync/CopyExplanation.h"

CopyExplanation::CopyExplanation(QList<qint64> copyTimes, QList<Span> uploadSpans)
    : copyTimes_(std::move(copyTimes)), uploadSpans_(std::move(uploadSpans)) {}

bool CopyExplanation::canLeave(int upload, int copy) const {
    return uploadSpans_.at(upload).holds(copyTimes_.at(copy));
}

std::optional<QList<int>> CopyExplanation::find(const QSet<int>& required, const QSet<int>& excluded) const {
    QList<int> copyOf(uploadSpans_.size(), -1);
    QList<int> uploadOf(copyTimes_.size(), -1);
    for (const int upload : required) {
        if (excluded.contains(upload))
            return std::nullopt;
        QList<bool> seen(copyTimes_.size(), false);
        if (!giveCopyTo(upload, copyOf, uploadOf, seen, excluded))
            return std::nullopt;
    }
    for (int copy = 0; copy < copyTimes_.size(); ++copy) {
        if (uploadOf.at(copy) >= 0)
            continue;
        QList<bool> seen(uploadSpans_.size(), false);
        if (!giveUploadTo(copy, copyOf, uploadOf, seen, excluded))
            return std::nullopt;
    }
    return copyOf;
}

// An augmenting path from `upload`, which has no copy, over copies not yet visited.
bool CopyExplanation::giveCopyTo(int upload, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                                 const QSet<int>& excluded) const {
    for (int copy = 0; copy < copyTimes_.size(); ++copy) {
        if (seen.at(copy) || !canLeave(upload, copy))
            continue;
        seen[copy] = true;
        const int holder = uploadOf.at(copy);
        if (holder < 0 || giveCopyTo(holder, copyOf, uploadOf, seen, excluded)) {
            uploadOf[copy] = upload;
            copyOf[upload] = copy;
            return true;
        }
    }
    return false;
}

// An augmenting path from `copy`, which has no upload, over uploads not yet visited.
bool CopyExplanation::giveUploadTo(int copy, QList<int>& copyOf, QList<int>& uploadOf, QList<bool>& seen,
                                   const QSet<int>& excluded) const {
    for (int upload = 0; upload < uploadSpans_.size(); ++upload) {
        if (seen.at(upload) || excluded.contains(upload) || !canLeave(upload, copy))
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
