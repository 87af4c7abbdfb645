#include "data/sync/LedgerInThisBoot.h"

#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

// The wall clock set an hour either way by hand, and then the machine restarts: the new boot's
// running clock begins at the wall clock as it was set, so the times the ledger kept in the boot
// before lie an hour off this boot's. Nothing of an upload of that boot is comparable with this
// one: placed in it, the upload went out when this boot began at the latest, with no answer time
// and no estimate of the server's clock kept; and a look-up weighs none of them by time.

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Outcome = UploadLedgerSend::Outcome;

constexpr qint64 kHourMs = 3600 * 1000;

// An upload of the boot of now, sent `ago` seconds before now on its running clock, answered
// 5 s later when confirmed, knowing the server's clock 2 s ahead.
Send sentAgo(qint64 id, qint64 ago, Outcome outcome) {
    Send send;
    send.id = id;
    send.sentAt = Clock::runningMSecs() / 1000 - ago;
    if (outcome == Outcome::Confirmed)
        send.answeredAt = send.sentAt + 5;
    send.boot = Clock::bootId();
    send.outcome = outcome;
    send.offsetLowMs = 1500;
    send.offsetHighMs = 2500;
    return send;
}

class LedgerInThisBootTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNow(QDateTime::fromSecsSinceEpoch(1433124000)); }
    void TearDown() override { Clock::setNow(std::nullopt); }
};

TEST_F(LedgerInThisBootTest, UploadsOfTheBootBeforeKeepNothingOfItsClock) {
    const struct {
        const char* name;
        qint64 setMs;
        Outcome earlier;
        bool completeFromTheBootsStart;
    } cases[] = {
        {"set back 1 h, unanswered", -kHourMs, Outcome::Unanswered, true},
        {"set on 1 h, unanswered", kHourMs, Outcome::Unanswered, true},
        {"set back 1 h, confirmed", -kHourMs, Outcome::Confirmed, true},
        {"set on 1 h, confirmed", kHourMs, Outcome::Confirmed, true},
        // Neither can have left a copy: the ledger stays complete from where it was.
        {"set on 1 h, never reached", kHourMs, Outcome::NotStored, false},
        {"set back 1 h, shown to have left nothing", -kHourMs, Outcome::Disproven, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setNow(std::nullopt);
        Clock::setNow(QDateTime::fromSecsSinceEpoch(1433124000));
        Clock::advance(3600);
        Entry entry;
        entry.id = 1;
        entry.time = Clock::runningMSecs() / 1000 - 120;
        entry.sends = {sentAgo(11, 60, c.earlier)};
        Clock::advance(60);
        Clock::setByHand(c.setMs);
        Clock::advance(60);
        Clock::restartMachine();
        Clock::advance(300);
        entry.sends.append(sentAgo(12, 10, Outcome::Unanswered));
        const qint64 bootStart = Clock::bootStartedAtMSecs() / 1000;
        ASSERT_NE(entry.sends.first().boot, Clock::bootId());

        const QList<Entry> placed = LedgerInThisBoot::placed({entry});
        ASSERT_EQ(placed.size(), 1);
        ASSERT_EQ(placed.first().sends.size(), 2);
        const Send& earlier = placed.first().sends.first();
        EXPECT_EQ(earlier.sentAt, bootStart) << "sent when this boot began, the latest it can have";
        EXPECT_EQ(earlier.answeredAt, std::nullopt) << "no answer time of another boot";
        EXPECT_EQ(earlier.offsetLowMs, std::nullopt) << "no estimate of the server's clock of another boot";
        EXPECT_EQ(earlier.offsetHighMs, std::nullopt);
        EXPECT_EQ(earlier.boot, Clock::bootId());
        EXPECT_EQ(earlier.outcome, c.earlier);
        const Send& own = entry.sends.last();
        const Send& ownPlaced = placed.first().sends.last();
        EXPECT_EQ(ownPlaced.sentAt, own.sentAt) << "an upload of this boot stays where it is";
        EXPECT_EQ(ownPlaced.offsetLowMs, own.offsetLowMs);
        EXPECT_EQ(ownPlaced.offsetHighMs, own.offsetHighMs);

        // A fresh file: complete from the start.
        const UploadLedger::Span weighable = LedgerInThisBoot::weighable({{entry}, 0});
        ASSERT_EQ(weighable.entries.size(), 1);
        ASSERT_EQ(weighable.entries.first().sends.size(), 1) << "only this boot's upload is weighed by time";
        EXPECT_EQ(weighable.entries.first().sends.first().id, 12);
        EXPECT_EQ(weighable.coveredSince, c.completeFromTheBootsStart ? bootStart : 0);
    }
}

} // namespace
