#include "detail/UploadOnceFixture.h"

#include <SQLiteCpp/Database.h>

#include <functional>

// The machine sleeps, its clock is set, it restarts, and the app is upgraded over files an older
// build wrote, while the salesperson's calls and notes wait or are on their way. The server's
// clock runs on through a sleep and stays where it was through a setting of the device's. Each
// record is told on the server by the time the server stamped it with, which is the server's
// clock when the record was made: none is lost, and none the device could tell apart is stored
// twice.

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kMinuteMs = kMinute * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
// The server stamps a copy with its clock less the whole seconds the upload says have passed.
constexpr qint64 kStampSlackMs = 2000;

class UploadAcrossClocks : public UploadOnceFixture {
protected:
    // The server's clock now.
    qint64 serverNowMs() {
        return server.withData([](FakeData& data) { return data.now(); });
    }

    // The server's copies of a record of `kind` (a note of `text`) made when its clock read
    // `serverMs`.
    qsizetype copiesMadeAt(qint64 serverMs, Kind kind, const QString& text) {
        const auto near = [serverMs](qint64 time) { return std::abs(time - serverMs) <= kStampSlackMs; };
        return server.withData([&](FakeData& data) {
            if (isNote(kind))
                return std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
                    return trace.customerId == kCustomer && trace.content == text && near(trace.time);
                });
            return std::count_if(data.contacts.begin(), data.contacts.end(), [&](const FakeContact& contact) {
                return contact.customerId == kCustomer && contact.sourceSalesId == kMe &&
                       contact.type == (kind == Kind::Sms ? 2 : 1) && near(contact.time);
            });
        });
    }

    // How many notes, or calls, wait marked as sent without an answer.
    static qsizetype markedOfKind(bool note) {
        const auto marked = [](const auto& records) {
            return std::count_if(records.begin(), records.end(),
                                 [](const auto& record) { return record.sentUnanswered; });
        };
        return note ? marked(queuedNotes()) : marked(queuedCalls());
    }

    // A record of `kind` made on the page whose upload meets `fault` and is left marked in its
    // queue, or, with none, is confirmed; the server's clock when it was made.
    qint64 made(Kind kind, const QString& text, std::optional<FakeFault> fault) {
        const qsizetype before = queuedOfKind(isNote(kind));
        const qsizetype markedBefore = markedOfKind(isNote(kind));
        if (fault)
            server.setFault(pathOf(kind), fault->only(1));
        const qint64 at = serverNowMs();
        make(kind, text);
        if (fault) {
            EXPECT_TRUE(waitFor([&] {
                return queuedOfKind(isNote(kind)) == before + 1 &&
                       markedOfKind(isNote(kind)) == markedBefore + 1;
            }));
        } else {
            UploadLedgerEntry like;
            like.kind = isNote(kind) ? UploadLedgerEntry::Kind::Note : UploadLedgerEntry::Kind::Contact;
            like.cid = kCustomer;
            like.contactType = isNote(kind) ? 0 : (kind == Kind::Sms ? 2 : 1);
            like.content = isNote(kind) ? text : QString();
            EXPECT_TRUE(waitFor([&] {
                return queuedOfKind(isNote(kind)) == before &&
                       !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(like);
            }));
        }
        return at;
    }

    // A record whose upload the server acts on at once and whose answer it holds; the server's
    // clock when it was made.
    qint64 madeOnItsWay(Kind kind, const QString& text) {
        server.setFault(pathOf(kind), FakeFault::hold().only(1));
        const qint64 at = serverNowMs();
        make(kind, text);
        waitHeld(pathOf(kind), 1);
        return at;
    }

    // The answer held for the upload on its way never comes: the request times out.
    void answerLost(Kind kind, qsizetype queuedAfter) {
        Clock::advance(double(ZRHttpClient::kDefaultTimeoutSeconds + 1));
        server.releaseHeld(pathOf(kind));
        EXPECT_TRUE(waitFor([&] { return queuedMarked(isNote(kind), queuedAfter); }));
    }

    // The machine sleeps `ms`: the server's clock runs on with the device's.
    static void sleep(qint64 ms) { Clock::suspend(ms); }

    // Every record of `made` (made when the server's clock read each) is on the server once.
    void expectEachOnce(const QList<qint64>& madeAt, Kind kind, const QString& text) {
        EXPECT_EQ(queuedOfKind(isNote(kind)), 0);
        for (const qint64 at : madeAt)
            EXPECT_EQ(copiesMadeAt(at, kind, text), 1) << "the record made at server time " << at;
    }

    // Moves well past what one case left, so that the next one's records lie apart from it.
    static void nextCase() { Clock::advance(double(24 * 60 * kMinute)); }
};

// A laptop closed for ten minutes, an hour or a night with records before it (one confirmed,
// three acted on with their answers lost a quarter of an hour apart, one never acted on) and one
// on its way, a note confirmed with its id having placed the stamps: the sleep is time passing,
// for the device as for the server, and each record is on the server once.
TEST_F(UploadAcrossClocks, ASleepIsTimePassingAndEachRecordIsStoredOnce) {
    ASSERT_NO_FATAL_FAILURE(placeTheStamps(QStringLiteral("已确认")));
    const struct {
        const char* name;
        Kind kind;
        qint64 firstSleepMs; // after the second record acted on; 0: none
        qint64 sleepMs;      // while the last record is on its way
    } cases[] = {
        {"calls, asleep 10 min", Kind::Call, 0, 10 * kMinuteMs},
        {"calls, asleep 1 h", Kind::Call, 0, kHourMs},
        {"calls, asleep 8 h", Kind::Call, 0, 8 * kHourMs},
        {"notes, asleep 1 h", Kind::Note, 0, kHourMs},
        {"notes, asleep 11 min and then 14 min", Kind::Note, 11 * kMinuteMs, 14 * kMinuteMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("试驾后再联系");
        QList<qint64> madeAt{made(c.kind, text, std::nullopt)};
        for (int i = 0; i < 3; ++i) {
            Clock::advance(double(15 * kMinute));
            madeAt.append(made(c.kind, text, FakeFault::actThenDrop()));
            if (i == 1 && c.firstSleepMs > 0)
                sleep(c.firstSleepMs);
        }
        Clock::advance(double(2 * kMinute));
        madeAt.append(made(c.kind, text, FakeFault::dropConnection()));
        Clock::advance(double(15 * kMinute));
        madeAt.append(madeOnItsWay(c.kind, text));
        sleep(c.sleepMs);
        answerLost(c.kind, 5);
        uploadTheQueues();
        expectEachOnce(madeAt, c.kind, text);
        nextCase();
    }
}

// The device's clock set on or back by an hour, with or without a Date on the server's answers,
// before a record acted on with its answer lost, while it waits, or while its upload is on its way;
// a note confirmed with its id before, and a record never acted on 53 minutes after: none is lost,
// and none is stored twice but, with no Date, the one acted on (the device knows nothing of the
// server's clock, so it cannot tell its copy from another's).
TEST_F(UploadAcrossClocks, ASettingOfTheDevicesClockMovesNothingTheUploadsWeigh) {
    enum class When { Before, WhileItWaits, WhileOnItsWay };
    const struct {
        const char* name;
        Kind kind;
        qint64 setMs;
        When when;
        bool sendsDate;
    } cases[] = {
        {"calls, set back 1 h before, no Date", Kind::Call, -kHourMs, When::Before, false},
        {"calls, set back 1 h before", Kind::Call, -kHourMs, When::Before, true},
        {"calls, set on 1 h before, no Date", Kind::Call, kHourMs, When::Before, false},
        {"calls, set back 1 h while one waits", Kind::Call, -kHourMs, When::WhileItWaits, true},
        {"calls, set on 1 h while one waits, no Date", Kind::Call, kHourMs, When::WhileItWaits, false},
        {"calls, set back 1 h while one is on its way", Kind::Call, -kHourMs, When::WhileOnItsWay, true},
        {"calls, set on 1 h while one is on its way, no Date", Kind::Call, kHourMs, When::WhileOnItsWay,
         false},
        {"notes, set back 1 h before, no Date", Kind::Note, -kHourMs, When::Before, false},
        {"notes, set on 1 h while one waits", Kind::Note, kHourMs, When::WhileItWaits, true},
        {"notes, set back 1 h while one is on its way", Kind::Note, -kHourMs, When::WhileOnItsWay, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.withData([&c](FakeData& data) { data.sendsDate = c.sendsDate; });
        const QString confirmedText = QStringLiteral("已确认");
        const QString text = QStringLiteral("到店看车");
        const qint64 confirmed = made(Kind::Note, confirmedText, std::nullopt);
        if (c.when == When::Before)
            setDeviceClockByHand(c.setMs);
        Clock::advance(double(2 * kMinute));
        qint64 actedOn = 0;
        if (c.when == When::WhileOnItsWay) {
            actedOn = madeOnItsWay(c.kind, text);
            setDeviceClockByHand(c.setMs);
            answerLost(c.kind, 1);
        } else {
            actedOn = made(c.kind, text, FakeFault::actThenDrop());
        }
        if (c.when == When::WhileItWaits)
            setDeviceClockByHand(c.setMs);
        Clock::advance(double(53 * kMinute));
        const qint64 neverActedOn = made(c.kind, text, FakeFault::dropConnection());
        uploadTheQueues();
        if (c.sendsDate) {
            expectEachOnce({actedOn, neverActedOn}, c.kind, text);
        } else {
            expectEachOnce({neverActedOn}, c.kind, text);
            EXPECT_GE(copiesMadeAt(actedOn, c.kind, text), 1);
            EXPECT_LE(copiesMadeAt(actedOn, c.kind, text), 2);
        }
        EXPECT_EQ(copiesMadeAt(confirmed, Kind::Note, confirmedText), 1);
        nextCase();
    }
    server.withData([](FakeData& data) { data.sendsDate = true; });
}

// The machine restarts between an upload whose answer was lost and its look-up, the device's
// clock set or not while it was off: what the ledger holds of the earlier boot is placed only
// before this boot began, so a record whose copy could lie where its could goes again rather
// than be settled on it. None is lost; one never acted on is stored once.
TEST_F(UploadAcrossClocks, ARestartOfTheMachineLosesNothing) {
    const struct {
        const char* name;
        qint64 setWhileOffMs;
        qint64 offMs;
    } cases[] = {
        {"off 2 min", 0, 2 * kMinuteMs},
        {"off 1 h, set back 1 h meanwhile", -kHourMs, kHourMs},
        {"off 2 min, set on 1 h meanwhile", kHourMs, 2 * kMinuteMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 confirmed = made(Kind::Call, QString(), std::nullopt);
        Clock::advance(double(5 * kMinute));
        const qint64 actedOn = made(Kind::Call, QString(), FakeFault::actThenDrop());
        Clock::advance(double(kMinute));
        const qint64 neverActedOn = made(Kind::Call, QString(), FakeFault::dropConnection());
        Clock::advance(double(c.offMs) / 1000.0);
        setDeviceClockByHand(c.setWhileOffMs);
        Clock::restartMachine();
        restart();
        Clock::advance(double(kMinute));
        const qint64 afterRestart = made(Kind::Call, QString(), FakeFault::actThenDrop());
        uploadTheQueues();
        // A record of the earlier boot goes with the wall clock's interval: the server places
        // its copy off its time by as much as the clock was set while the machine was off.
        const qint64 shift = -c.setWhileOffMs;
        const auto copies = [&](qint64 at) {
            return copiesMadeAt(at, Kind::Call, QString()) +
                   (shift != 0 ? copiesMadeAt(at + shift, Kind::Call, QString()) : 0);
        };
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_EQ(copiesMadeAt(confirmed, Kind::Call, QString()), 1);
        EXPECT_GE(copies(actedOn), 1);
        EXPECT_LE(copies(actedOn), 2);
        EXPECT_EQ(copiesMadeAt(neverActedOn + shift, Kind::Call, QString()), 1);
        EXPECT_GE(copiesMadeAt(afterRestart, Kind::Call, QString()), 1);
        nextCase();
    }
}

// A call or a note that never reached the server waits two hours and across a restart of the
// machine, the wall clock set an hour while the machine was off, and set back as far once the app
// has opened its files again. The record was placed in the new boot as its file opened, as long
// before then as its wall time said: the setting after that moves it no more than any setting
// within a boot does, and it goes with the interval it had then, its copy off its time only by
// the setting made while the machine was off.
TEST_F(UploadAcrossClocks, ARecordOfTheBootBeforeIsPlacedAsItsFileOpens) {
    const struct {
        const char* name;
        Kind kind;
        qint64 setWhileOffMs;
        qint64 setAfterOpenMs;
    } cases[] = {
        {"a call, set back 1 h while off, on 1 h after", Kind::Call, -kHourMs, kHourMs},
        {"a call, set on 1 h while off, back 1 h after", Kind::Call, kHourMs, -kHourMs},
        {"a note, set back 1 h while off, on 1 h after", Kind::Note, -kHourMs, kHourMs},
        {"a note, set on 1 h while off, back 1 h after", Kind::Note, kHourMs, -kHourMs},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = isNote(c.kind) ? QStringLiteral("开机前 %1").arg(++round) : QString();
        const qint64 neverActedOn = made(c.kind, text, FakeFault::dropConnection());
        Clock::advance(double(2 * 60 * kMinute));
        setDeviceClockByHand(c.setWhileOffMs);
        Clock::restartMachine();
        restart();
        Clock::advance(double(kMinute));
        setDeviceClockByHand(c.setAfterOpenMs);
        uploadTheQueues();
        EXPECT_EQ(queuedOfKind(isNote(c.kind)), 0);
        EXPECT_EQ(copiesMadeAt(neverActedOn - c.setWhileOffMs, c.kind, text), 1)
            << "off its time by the setting while the machine was off alone";
        nextCase();
    }
}

// The wall clock set an hour on or back by hand, and then the machine restarts: the new boot's
// running clock begins at the wall clock as it was set, so the earlier boot's times lie an hour
// off the new boot's, and only their boot tells them apart. A record whose upload went out
// unanswered before it (acted on with its answer lost, dropped before the server acted, or held
// by the server to be acted on after the restart) waits out the span in which the server may
// still act on it from the boot's start, and is then sent again, not settled by times of the
// other boot; a record made after the restart that never reaches the server is not settled on
// the earlier one's copy, and goes once. None is lost; one never acted on is stored once.
TEST_F(UploadAcrossClocks, ARestartAfterASettingOfTheWallClockLosesNothing) {
    enum class Earlier { ActedOn, NeverActedOn, ActedOnAfterTheRestart };
    const struct {
        const char* name;
        Kind kind;
        qint64 setMs;
        Earlier earlier;
    } cases[] = {
        {"a call acted on, set back 1 h", Kind::Call, -kHourMs, Earlier::ActedOn},
        {"a call acted on, set on 1 h", Kind::Call, kHourMs, Earlier::ActedOn},
        {"a call never acted on, set back 1 h", Kind::Call, -kHourMs, Earlier::NeverActedOn},
        {"a call never acted on, set on 1 h", Kind::Call, kHourMs, Earlier::NeverActedOn},
        {"a call acted on after the restart, set back 1 h", Kind::Call, -kHourMs, Earlier::ActedOnAfterTheRestart},
        {"a call acted on after the restart, set on 1 h", Kind::Call, kHourMs, Earlier::ActedOnAfterTheRestart},
        {"a note acted on, set back 1 h", Kind::Note, -kHourMs, Earlier::ActedOn},
        {"a note never acted on, set on 1 h", Kind::Note, kHourMs, Earlier::NeverActedOn},
        {"a note acted on after the restart, set back 1 h", Kind::Note, -kHourMs, Earlier::ActedOnAfterTheRestart},
        {"a note acted on after the restart, set on 1 h", Kind::Note, kHourMs, Earlier::ActedOnAfterTheRestart},
    };
    constexpr qint64 kHeldAcrossTheRestartMs = 4 * kMinuteMs;
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool note = isNote(c.kind);
        const QString text = QStringLiteral("重启前 %1").arg(++round);
        const QString afterText = QStringLiteral("重启后 %1").arg(round);
        const qint64 confirmed = made(c.kind, text, std::nullopt);
        Clock::advance(double(2 * kMinute));
        qint64 earlier = 0;
        if (c.earlier == Earlier::ActedOnAfterTheRestart) {
            server.setFault(pathOf(c.kind), FakeFault::actLate().only(1));
            earlier = serverNowMs();
            make(c.kind, text);
            waitHeld(pathOf(c.kind), 1);
            // The app's request times out; the server goes on with it, across the restart.
            Clock::advance(double(ZRHttpClient::kDefaultTimeoutSeconds + 1));
            ASSERT_TRUE(waitFor([&] { return queuedMarked(note, 1); }));
        } else {
            earlier = made(c.kind, text,
                           c.earlier == Earlier::ActedOn ? FakeFault::actThenDrop() : FakeFault::dropConnection());
        }
        Clock::advance(double(kMinute));
        setDeviceClockByHand(c.setMs);
        Clock::advance(double(kMinute));
        Clock::restartMachine();
        restart();
        const qsizetype sentBefore = server.receivedRequests(pathOf(c.kind)).size();

        // While the server may still act on the earlier upload, it is not sent again.
        Clock::advance(double(kMinute));
        uploadTheQueues(false);
        EXPECT_EQ(server.receivedRequests(pathOf(c.kind)).size(), sentBefore) << "sent within the late span";
        EXPECT_EQ(queuedOfKind(note), 1);

        Clock::advance(double(kMinute));
        const qint64 after = made(c.kind, afterText, FakeFault::dropConnection());
        if (c.earlier == Earlier::ActedOnAfterTheRestart) {
            Clock::advance(double(kHeldAcrossTheRestartMs - 2 * kMinuteMs) / 1000.0);
            server.releaseHeld(pathOf(c.kind));
            ASSERT_TRUE(waitFor([&] { return server.heldCount(pathOf(c.kind)) == 0; }));
        }
        uploadTheQueues();

        EXPECT_EQ(queuedOfKind(note), 0);
        // A record of the earlier boot goes with the wall clock's interval: the server places its
        // copy off its time by as much as the clock was set since it was made (set back past it,
        // at its sending); one acted on after the restart lies where the server acted.
        const qint64 from = std::min(earlier, earlier - c.setMs) - kStampSlackMs;
        const qint64 to = serverNowMs();
        const qsizetype earlierCopies =
            note ? notesHeld(text) - 1
                 : server.withData([&](FakeData& data) {
                       return std::count_if(data.contacts.begin(), data.contacts.end(), [&](const FakeContact& contact) {
                           return contact.customerId == kCustomer && contact.sourceSalesId == kMe && contact.type == 1 &&
                                  contact.time >= from && contact.time <= to;
                       });
                   }) - (confirmed >= from ? copiesMadeAt(confirmed, c.kind, text) : 0) -
                       copiesMadeAt(after, c.kind, text);
        if (c.earlier == Earlier::NeverActedOn) {
            EXPECT_EQ(earlierCopies, 1) << "the record never acted on";
        } else {
            EXPECT_GE(earlierCopies, 1) << "the record acted on";
            EXPECT_LE(earlierCopies, 2) << "the record acted on";
        }
        if (note) {
            EXPECT_EQ(notesHeld(afterText), 1) << "the record made after the restart";
        } else {
            EXPECT_EQ(copiesMadeAt(confirmed, c.kind, text), 1) << "the confirmed record";
            EXPECT_EQ(copiesMadeAt(after, c.kind, text), 1) << "the record made after the restart";
        }
        nextCase();
    }
}

// A file the build before this one wrote, whose rows keep no boot, opened by this one while a
// call it sent is still held at the server: the records waiting in it (a call and a note never
// acted on, each beside a confirmed one of its kind) each go once, and a call made after the
// upgrade, never acted on, is not settled on the copy the held one leaves minutes later, where
// its own could lie: it goes once too.
TEST_F(UploadAcrossClocks, AFileOfTheBuildBeforeKeepsEveryWaitingRecord) {
    const QString text = QStringLiteral("电话没接");
    const qint64 call = made(Kind::Call, QString(), FakeFault::dropConnection());
    Clock::advance(double(kMinute));
    const qint64 confirmed = made(Kind::Call, QString(), std::nullopt);
    Clock::advance(double(2 * kMinute));
    const qint64 note = made(Kind::Note, text, FakeFault::dropConnection());
    Clock::advance(double(kMinute));
    const qint64 confirmedNote = made(Kind::Note, text, std::nullopt);
    Clock::advance(double(kMinute));
    server.setFault(pathOf(Kind::Call), FakeFault::actLate().only(1));
    const qint64 held = serverNowMs();
    make(Kind::Call, QString());
    waitHeld(pathOf(Kind::Call), 1);
    worker.reset();
    const QString path = DBHelper::sharedInstance()->database()->path();
    DBHelper::sharedInstance()->Close();
    {
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
        for (const char* table : {"UploadLedger", "UploadLedgerSend", "UploadLedgerClock",
                                  "UploadLedgerClockStretch", "UploadLedgerStampStretch", "UploadLedgerSpan"})
            raw.exec(std::string("ALTER TABLE ") + table + " DROP COLUMN boot");
        raw.exec("UPDATE ContactQueueDB SET ext1 = NULL, ext3 = NULL");
        raw.exec("UPDATE TraceDB SET ext1 = NULL, ext3 = NULL");
    }
    restart();
    page = openPage(); // the server's clock seen again
    Clock::advance(double(kMinute));
    const qint64 afterUpgrade = made(Kind::Call, QString(), FakeFault::dropConnection());
    Clock::advance(double(4 * kMinute));
    server.releaseHeld(pathOf(Kind::Call));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(pathOf(Kind::Call)) == 0; }));
    uploadTheQueues();
    expectEachOnce({call, confirmed, afterUpgrade}, Kind::Call, QString());
    expectEachOnce({note, confirmedNote}, Kind::Note, text);
    // Acted on five minutes late, its copy lies five minutes after it; sent again, at its time.
    const qsizetype heldCopies =
        copiesMadeAt(held + 5 * kMinuteMs, Kind::Call, QString()) + copiesMadeAt(held, Kind::Call, QString());
    EXPECT_GE(heldCopies, 1);
    EXPECT_LE(heldCopies, 2);
}

} // namespace
