#pragma once

#include "data/sync/CopyExplanationFacts.h"
#include "data/sync/ServerCopyFinder.h"

#include <memory>
#include <vector>

// One kind of a customer's records laid out once for ServerCopyFinder::weigh and then weighed
// under any single offset of the stamps off the Date, as weigh() would weigh it with the clock
// so shifted: whether its copies are explained, the kind of each record's verdict, and which
// uploads are shown to have left nothing; never which copy a stored record's is.
//
// Every span moves with the offset, the copies stay; so the layout (the uploads, their chains,
// what each record owns in each) is the same under every offset, and only which copies each
// span holds changes. A chain is weighed again only when asked, and only when the copies its
// spans hold changed since it was last weighed.
class KindAtOffsets {
public:
    // `clock` with the stamps on the Date (no offset), the offsets tried within their bound.
    KindAtOffsets(const QList<ServerCopyFinder::Copy>& copies, const QList<UploadLedgerEntry>& kind,
                  const ServerCopyFinder::Clock& clock, qint64 readAt, qint64 coveredSince);

    // Weighs what follows with the stamps `shift` seconds off the Date.
    void moveTo(qint64 shift);

    // Whether weigh() finds the copies explained.
    bool explained();
    // The kind of verdict weigh() gives `entryId`, one of entries().
    ServerCopyFinder::Verdict::Kind kindOf(qint64 entryId);
    // Whether weigh() shows upload `sendId` to have left nothing.
    bool disproven(qint64 sendId);
    // How long weigh() asks `entryId` to wait under any offset where it is not settled.
    std::optional<qint64> waitUntil(qint64 entryId) const { return records_.value(entryId).waitUntil; }

    // The records weigh() gives a verdict, and the uploads that may be shown to have left nothing.
    QList<qint64> entries() const { return records_.keys(); }
    bool weighsSend(qint64 sendId) const { return sends_.contains(sendId); }

private:
    struct Chain {
        QList<int> members; // indices into the layout's uploads
        ServerCopyFinder::Span hull;
        // The offset it was last weighed at, and then how many copies its hull held and each
        // member's window of them.
        qint64 weighedAt = 0;
        bool weighed = false;
        int copies = 0;
        QList<CopyExplanationFacts::Window> windows;
        std::unique_ptr<CopyExplanationFacts> facts;
    };
    // What a record owns in one chain: the members that are its own.
    struct Owned {
        int chain = 0;
        QList<int> members;
    };
    struct Record {
        bool confirmedUnnamed = false;
        QList<Owned> owned;
        std::optional<qint64> waitUntil;
    };

    Chain& weighed(int chain);
    bool trusted(int chain);
    qint64 unknownUntil() const;

    ServerCopyFinder::Layout layout_;
    qint64 readAt_;
    bool covered_;
    std::vector<qint64> copyTimes_;
    // The copies near some chain under every offset tried: each must lie in one.
    QList<qint64> nearTimes_;
    std::vector<Chain> chains_;
    QHash<qint64, Record> records_;
    // Of each upload that may be shown to have left nothing: its chain and its member there.
    QHash<qint64, std::pair<int, int>> sends_;
    qint64 shift_ = 0;
};
