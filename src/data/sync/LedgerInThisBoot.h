#pragma once

#include "data/store/UploadLedger.h"

#include <QList>

// The upload ledger as this boot's running clock sees it. A time of another boot (or of none: a
// file an older build wrote) is not comparable with this boot's, however the wall clock stood:
// all that is certain of it is that it came before this boot began (for one of none, before the
// ledger gained boots, which it counts as complete from).
class LedgerInThisBoot {
public:
    // The entries with every upload of another boot taken to have gone out when this boot began,
    // the latest it can have, with nothing known of its answer's time or of the server's clock:
    // for when the server may still act on it.
    static QList<UploadLedgerEntry> placed(QList<UploadLedgerEntry> entries);

    // What a look-up may weigh by time: the uploads of another boot, whose copies may lie
    // anywhere before this boot began (and as long after as the server may have acted), are
    // taken out, and the ledger is taken to be complete only from this boot's start on, so that
    // a record whose copy may lie where theirs could is sent again rather than settled on one of
    // them. Their records' copies known by id (a note's confirmation, an edit's target) stay
    // known by it (`span` itself keeps them, for ServerCopyFinder::copiesOf).
    static UploadLedger::Span weighable(UploadLedger::Span span);
};
