#pragma once

#include "data/store/UploadLedgerEntry.h"
#include "detail/CustomerDetailEntity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <random>

// A seeded world of one salesperson's calls, SMS and notes on one customer, with its own truth:
// the server's stamping clock and its steps, the Date its answers carry (the stamping clock's, a
// proxy's minutes off it, or none), uploads acted on at once, late or never, answers lost, notes
// written hours before they go, confirmations answered while a look-up's read is on its way,
// stored notes edited afterwards. The device side is the upload worker's rule as it runs: each
// upload ledgered with the estimate of the server's clock the device had, every Date observed,
// waiting records looked up on passes two minutes apart through the same weighing the worker
// calls, and settled, disproven or sent again by its verdicts.
//
// Time is device milliseconds; the foundation's Clock is set to each moment as the world reaches
// it. Afterwards every record's copies on the server are counted.
class UploadRuleWorld {
public:
    enum class Date { Stamps, None, Proxy };
    struct Settings {
        quint32 seed = 1;
        int records = 6;
        Date date = Date::Stamps;
        qint64 stampOffset = 0; // the stamping clock less the device's, seconds
        qint64 proxyGap = 0;    // the proxy's Date less the stamping clock, seconds
        qint64 stepAt = 0;      // after this many seconds into the world, the stamping clock is set on
        qint64 step = 0;        //   by this many (back when negative); none when 0
        double lostShare = 0.3; // of the uploads whose answer does not come
        bool edits = false;     // stored notes are edited afterwards, the server stamping them anew
        bool racingReads = false; // records made as a pass reads their customer
        bool everyOffset = false; // each look-up is checked against weighing every offset of the stamps
        qint64 callsApart = 0;    // every record a call, this many seconds after the one before; drawn when 0
        qint64 stampsStepAt = 0;  // after this many seconds into the world, the stamping clock alone is set on
        qint64 stampsStep = 0;    //   by this many, the Date not moving with it (a proxy's); none when 0
        double refusedShare = 0;  // of the uploads whose answer comes, those the server refuses, storing nothing
        // The first this many records were made and stored before the ledger was kept: the server
        // holds each, the ledger knows none, and it is complete only from a second after the last.
        int unledgered = 0;
        QString describe() const;
    };
    // The settings a seed draws: a mix of every kind of world the rule must stand in.
    static Settings drawn(quint32 seed);

    struct Outcome {
        int records = 0;
        int lost = 0;
        int duplicates = 0;
        int stillQueued = 0;
        int lookUps = 0;
        // Copies beyond the first of records sent again where a device that knew how far the
        // stamps lie off the Date would have settled them as stored.
        int tellableDuplicates = 0;
        // Records settled on another's copy where the stamping clock alone had stepped after a
        // copy placed the stamps and no confirmed upload read since showed it: no device can see
        // such a step.
        int lostToUnseenSteps = 0;
        QStringList problems;
    };

    explicit UploadRuleWorld(Settings settings);
    Outcome run();

private:
    struct Record {
        UploadLedgerEntry::Kind kind = UploadLedgerEntry::Kind::Contact;
        qint64 contactType = 0;
        QString text;
        qint64 madeMs = 0;
        qint64 firstSendMs = 0;
        bool queued = true;
        int inFlight = 0; // uploads whose answer or time-out has not come
        qsizetype entry = -1;
        bool tellable = false; // sent again where knowing both clocks settled it as stored
        bool settledPastAnUnseenStep = false;
    };
    struct Copy {
        qint64 id = 0;
        qint64 time = 0;    // as the server stamped it, seconds
        qint64 actedMs = 0; // device time it appeared
        int record = -1;
        QString text;
    };

    qint64 dateOffsetMsAt(qint64 deviceMs) const;
    qint64 stampOffsetMsAt(qint64 deviceMs) const;
    std::optional<qint64> stampsOffDateKnown() const;
    bool stepUnseenAt(qint64 readMs, bool stampsPlaced) const;
    QByteArray dateAt(qint64 deviceMs) const;
    void at(qint64 ms, std::function<void()> event);
    void make(int record);
    void send(int record);
    void edit(int record);
    void pass();
    void lookUp(const QList<int>& waiting);
    bool inFlight(int record) const;
    CustomerDetailEntity timelineAt(qint64 servedMs) const;
    UploadLedgerEntry& entryOf(int record);
    qint64 addCopy(int record, qint64 sentMs, qint64 actedMs);

    Settings settings_;
    std::mt19937 random_;
    qint64 startMs_ = 0;
    qint64 nowMs_ = 0;
    std::multimap<qint64, std::function<void()>> events_;
    QList<Record> records_;
    QList<Copy> copies_;
    QList<UploadLedgerEntry> ledger_;
    qint64 nextId_ = 1;
    qint64 endMs_ = 0;
    qint64 coveredSince_ = 0;
    int lookUps_ = 0;
    QStringList problems_;
};
