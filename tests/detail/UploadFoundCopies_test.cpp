#include "detail/UploadOnceFixture.h"

// Copies the server holds that could be taken for another record's: a confirmed SMS whose copy
// the server stamped away from where its Date puts it, notes found by look-ups (or written on
// another device, hours or more than a day before, or with the device's clock set on since) and
// then edited on the page, and a call confirmed only after a pass had read the
// customer's timeline. Whatever the worker makes of them, every record ends on the server and none
// is settled on a copy that is another's.

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kMinuteMs = kMinute * 1000;

// A record the salesperson made, and how many copies of it the server may end with: one, unless
// the device cannot tell where its copy lies and sends it again rather than lose it.
struct Made {
    Kind kind;
    qint64 seconds;
    QString text;
    int atMost = 1;
};

// The world each row builds, each on a device and a server of its own.
enum class Row {
    ConfirmedSmsStampedLate,
    ConfirmedSmsStampedEarly,
    FoundNotesEditedOnThePage,
    OtherDevicesNoteEditedOnThePage,
    OtherDevicesNoteOfTheDayBeforeEditedOnThePage,
    OtherDevicesNoteEditedWithTheClockSetOn,
    ConfirmationAfterTheRead,
    ActedAndConfirmedAfterTheRead
};

struct Case {
    const char* name;
    Row row;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class UploadFoundCopies : public UploadOnceFixture, public testing::WithParamInterface<Case> {
protected:
    QList<Made> arrange(Row row) {
        switch (row) {
        case Row::ConfirmedSmsStampedLate:
            return confirmedSmsCopyOutsideItsWindow(true);
        case Row::ConfirmedSmsStampedEarly:
            return confirmedSmsCopyOutsideItsWindow(false);
        case Row::FoundNotesEditedOnThePage:
            return foundNotesEditedOnThePage();
        case Row::OtherDevicesNoteEditedOnThePage:
            return otherDevicesNoteEditedOnThePage(2, 0);
        case Row::OtherDevicesNoteOfTheDayBeforeEditedOnThePage:
            return otherDevicesNoteEditedOnThePage(30, 0);
        case Row::OtherDevicesNoteEditedWithTheClockSetOn:
            return otherDevicesNoteEditedOnThePage(2, 26);
        case Row::ConfirmationAfterTheRead:
            return confirmationAfterTheRead(false);
        case Row::ActedAndConfirmedAfterTheRead:
            return confirmationAfterTheRead(true);
        }
        return {};
    }

    // The server stamps with a clock `stampsMs` off the device's and writes a Date `dateMs` off it.
    void setServerClocks(qint64 stampsMs, qint64 dateMs) {
        server.withData([&](FakeData& data) {
            data.clockOffsetMs = stampsMs;
            data.dateOffsetMs = dateMs - stampsMs;
        });
    }

    // A record of `kind` (a note of `text`) from the page that meets `fault`: it waits, marked.
    Made lost(Kind kind, const QString& text, const FakeFault& fault, int atMost = 1) {
        const qint64 made = Clock::currentMSecs() / 1000;
        const qsizetype waiting = queuedOfKind(isNote(kind));
        server.setFault(pathOf(kind), fault.only(1));
        make(kind, text);
        EXPECT_TRUE(waitFor([&] { return queuedMarked(isNote(kind), waiting + 1); }));
        server.clearFaults();
        return {kind, made, text, atMost};
    }

    // A call or SMS from the page, confirmed by the server.
    Made confirmed(Kind kind) {
        const qint64 made = Clock::currentMSecs() / 1000;
        contact(kind, true);
        return {kind, made, QString()};
    }

    // The server's copy of the note made at `made` with `text`.
    qint64 noteCopyId(qint64 made, const QString& text) {
        return server.withData([&](FakeData& data) {
            for (const FakeTrace& trace : data.traces)
                if (trace.content == text && trace.deviceRecordTimeMs == made * 1000)
                    return trace.id;
            return qint64(0);
        });
    }

    // One pass of the worker with the clock where it stands.
    void onePass() {
        PassEnds ends;
        worker->setDelegate(&ends);
        worker->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker->stopUploadTimer();
    }

    // The stamps 20 min ahead of the Date (behind it when `late` is false). An SMS acted on with
    // its answer lost, and 20 min from it an SMS the server confirms, whose window by the Date
    // holds the first one's copy and not its own; 20 min further from that, an SMS that never
    // reached the server, whose window by the Date holds the confirmed one's copy. The confirmed
    // SMS tells nothing of the stamps, so the one that never reached the server is not settled on
    // another's copy; the one acted on may go again.
    QList<Made> confirmedSmsCopyOutsideItsWindow(bool late) {
        setServerClocks((late ? 20 : -20) * kMinuteMs, 0);
        page = openPage();
        QList<Made> made;
        made.append(late ? lost(Kind::Sms, QString(), FakeFault::actThenDrop(), 2)
                         : lost(Kind::Sms, QString(), FakeFault::dropConnection()));
        Clock::advance(20.0 * kMinute);
        made.append(confirmed(Kind::Sms));
        Clock::advance(20.0 * kMinute);
        made.append(late ? lost(Kind::Sms, QString(), FakeFault::dropConnection())
                         : lost(Kind::Sms, QString(), FakeFault::actThenDrop(), 2));
        return made;
    }

    // The note `id` as the open page shows it (an empty one where it shows none).
    TraceDetailEntity shownNote(qint64 id) const {
        for (const DetailRecord& record : page->cells()) {
            if (const auto note = record.as<TraceDetailEntity>(); note && note->ID == id)
                return *note;
        }
        return {};
    }

    // The page's edit of note `id` into `edited` is off its way, and the server stamps that note
    // anew, as it does an edited note.
    void editLandsAndIsStampedAnew(const QString& edited, qint64 id) {
        const UploadLedgerEntry edit = LedgeredUpload::recordOf(noteMadeNow(edited));
        EXPECT_TRUE(waitFor([&] { return !DBHelper::sharedInstance()->uploadLedger()->isOnItsWay(edit); }));
        server.withData([&](FakeData& data) {
            for (FakeTrace& trace : data.traces)
                if (trace.id == id)
                    trace.time = data.now();
        });
    }

    // Two notes acted on with their answers lost, each found by a pass's look-up; the salesperson
    // then edits the first one's copy on the page into new words, and the server stamps the edited
    // note anew. A third note of those words, written as the edit lands, never reaches the server:
    // the edited copy is the first note's, so the third goes.
    QList<Made> foundNotesEditedOnThePage() {
        const QString first = QStringLiteral("回访：首次到店");
        const QString edited = QStringLiteral("回访：约定试驾");
        const QString second = QStringLiteral("回访：报价已发");
        QList<Made> made;
        made.append(lost(Kind::Note, first, FakeFault::actThenDrop()));
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty()) << "the first note is found";
        made.append(lost(Kind::Note, second, FakeFault::actThenDrop()));
        uploadTheQueues();
        EXPECT_TRUE(queuedNotes().isEmpty()) << "the second note is found";
        EXPECT_EQ(server.receivedRequests("updatetracerecord").size(), 2) << "neither is sent again";

        const qint64 id = noteCopyId(made.first().seconds, first);
        EXPECT_GT(id, 0);
        page = openPage();
        const TraceDetailEntity row = shownNote(id);
        EXPECT_EQ(row.ID, id) << "the page shows the found note";
        page->editNoteWithID(id, 2, 1, edited, row);
        EXPECT_TRUE(waitFor([&] { return copiesOf(made.first().seconds, true, edited) == 1; }));
        editLandsAndIsStampedAnew(edited, id);
        made.first().text = edited;
        made.append(lost(Kind::Note, edited, FakeFault::dropConnection()));
        return made;
    }

    // A note the salesperson wrote on another device `hoursOld` hours ago, which no upload of this
    // one made, is edited on the page into new words, the device's clock set `hoursSetOn` hours on
    // by hand before, and the server stamps the edited note anew. A note of those words, written
    // as the edit lands, never reaches the server: the edited copy is the one the edit named,
    // however long before the note was written or the clock was set, never the new note's, so the
    // new note goes.
    QList<Made> otherDevicesNoteEditedOnThePage(qint64 hoursOld, qint64 hoursSetOn) {
        const QString edited = QStringLiteral("回访：改约周六试驾");
        const qint64 id = server.withData([hoursOld](FakeData& data) {
            const qint64 made = data.nextId();
            data.traces.append({made, kCustomer, kMe, QStringLiteral("王晓明"),
                                data.now() - hoursOld * 60 * kMinuteMs, 3, 1, QStringLiteral("回访：客户想看混动版")});
            return made;
        });
        page = openPage();
        const TraceDetailEntity row = shownNote(id);
        EXPECT_EQ(row.ID, id) << "the page shows the other device's note";
        setDeviceClockByHand(hoursSetOn * 60 * kMinuteMs);
        page->editNoteWithID(id, 2, 1, edited, row);
        EXPECT_TRUE(waitFor([&] { return notesHeld(edited) == 1 && queuedNotes().isEmpty(); }));
        editLandsAndIsStampedAnew(edited, id);
        return {lost(Kind::Note, edited, FakeFault::dropConnection())};
    }

    // A note confirmed with its id places the stamps. A call acted on with its answer lost and
    // a call that never reached the server wait past the span the server may act in; 45 min on,
    // an SMS from the page that the server stores at once, its reply held while a pass reads the
    // customer's timeline and sent only after; or, when `actedAfterTheRead`, an SMS the server
    // acts on only once the read is taken, confirmed before the read's answer arrives. The late
    // confirmation tells the device nothing the read must have shown.
    QList<Made> confirmationAfterTheRead(bool actedAfterTheRead) {
        const QString placing = QStringLiteral("回访：客户来电");
        writeNote(placing);
        EXPECT_TRUE(waitFor([&] { return notesHeld(placing) == 1 && queuedNotes().isEmpty(); }));
        Clock::advance(10.0 * kMinute);
        QList<Made> made;
        made.append(lost(Kind::Call, QString(), FakeFault::actThenDrop()));
        Clock::advance(3.0 * kMinute);
        made.append(lost(Kind::Call, QString(), FakeFault::dropConnection()));
        Clock::advance(45.0 * kMinute);
        const int before = callsConfirmed;
        server.setFault("handleorder",
                        (actedAfterTheRead ? FakeFault::actLate() : FakeFault::hold()).only(1));
        made.append({Kind::Sms, Clock::currentMSecs() / 1000, QString()});
        contact(Kind::Sms);
        waitHeld("handleorder", 1);
        server.clearReceivedRequests();
        if (actedAfterTheRead) {
            server.setFault("getclientinfocps", FakeFault::hold().only(1));
            PassEnds ends;
            worker->setDelegate(&ends);
            worker->startUploadTimer();
            waitHeld("getclientinfocps", 1);
            server.releaseHeld("handleorder");
            EXPECT_TRUE(waitFor([&] { return callsConfirmed > before; }));
            server.releaseHeld("getclientinfocps");
            EXPECT_TRUE(waitFor([&] { return ends.finished > 0; }));
            worker->stopUploadTimer();
        } else {
            onePass();
            server.releaseHeld("handleorder");
        }
        EXPECT_TRUE(waitFor([&] { return callsConfirmed > before; }));
        return made;
    }
};

TEST_P(UploadFoundCopies, NoRecordIsLostNorSettledOnAnothersCopy) {
    server.clearReceivedRequests();
    const QList<Made> made = arrange(GetParam().row);
    ASSERT_FALSE(HasFailure());
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_TRUE(queuedNotes().isEmpty());
    for (const Made& record : made) {
        const qsizetype copies = isNote(record.kind) ? copiesOf(record.seconds, true, record.text)
                                                     : copiesOf(record.seconds, false);
        EXPECT_GE(copies, 1) << "the record made at " << record.seconds << " is on the server";
        EXPECT_LE(copies, record.atMost) << "the record made at " << record.seconds;
    }
}

INSTANTIATE_TEST_SUITE_P(
    UploadFoundCopies, UploadFoundCopies,
    testing::Values(Case{"ConfirmedSmsStampedLate", Row::ConfirmedSmsStampedLate},
                    Case{"ConfirmedSmsStampedEarly", Row::ConfirmedSmsStampedEarly},
                    Case{"FoundNotesEditedOnThePage", Row::FoundNotesEditedOnThePage},
                    Case{"OtherDevicesNoteEditedOnThePage", Row::OtherDevicesNoteEditedOnThePage},
                    Case{"OtherDevicesNoteOfTheDayBeforeEditedOnThePage",
                         Row::OtherDevicesNoteOfTheDayBeforeEditedOnThePage},
                    Case{"OtherDevicesNoteEditedWithTheClockSetOn", Row::OtherDevicesNoteEditedWithTheClockSetOn},
                    Case{"ConfirmationAfterTheRead", Row::ConfirmationAfterTheRead},
                    Case{"ActedAndConfirmedAfterTheRead", Row::ActedAndConfirmedAfterTheRead}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
