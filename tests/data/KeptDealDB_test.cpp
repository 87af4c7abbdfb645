/*
 * Runs the store of kept deals against an SQLite file: rows are written through KeptDealDB,
 * sometimes altered by plain SQL on the same queue, and read back with dealWithId to see what
 * survived. A test makes the table with createIn before it builds a KeptDealDB on the queue, and
 * where an older build's table is needed, that one is made and filled first so that createIn has
 * to bring it up to date. Calls that answer later, through an asker and a callback, are turned
 * into plain optionals by answerOf, so each step is finished before the next one looks at the row.
 * A deal's sent part, the mark of a send that may be stored, is what most of the rules turn on.
 */
#include "data/store/DatabaseQueue.h"
#include "data/store/KeptDealDB.h"
#include "platform/foundation/Paths.h"
#include "support/AnswerOf.h"

#include <QDir>
#include <QPainter>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <optional>

// The file that keeps deals until the server holds them: a photo pressed before its JPEG was
// ready comes back pixel for pixel, a photo gone from its row is told, a row an older build kept
// with a photo had one, and a discarded deal whose send may be stored keeps only its mark, which
// its car still finds.

namespace {

// The name is the same at each call, so the tests share one file wherever home is the same. Tests
// that insert fixed ids or expect a count of 0 need a home without rows from before.
std::shared_ptr<DatabaseQueue> openFile() {
    return DatabaseQueue::open(QDir(Paths::home()).filePath(QStringLiteral("kept.db")));
}

// The table as the first build that kept deals made it.
void createAsTheFirstBuildDid(SQLite::Database& database) {
    // Plain "create table" fails if the table exists, so this has to run before createIn. The
    // inserts below give no column names and depend on this order of 13 columns. There is no
    // rawphoto and no sent column here, and a null countbefore means that no send was marked.
    database.exec("create table KeptDealDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                  "customername text not null, customerphone text not null, vin text not null, "
                  "dealtime text not null, brandid integer not null, brandname text not null, "
                  "seriesid integer not null, seriesname text not null, specid integer not null, "
                  "specname text not null, photo text not null, countbefore integer)");
}

// Leaves id, photo, customerId and sent at their defaults, so a test sets just the part its case
// is about. The vin is the caller's because sameCar looks deals up by it.
KeptDeal dealOf(const QString& vin) {
    KeptDeal deal;
    deal.customerName = QStringLiteral("李娜");
    deal.customerPhone = QStringLiteral("13912345678");
    deal.vin = vin;
    deal.dealDate = QStringLiteral("2026-12-01");
    deal.seriesname = QStringLiteral("北辰朔风");
    deal.specname = QStringLiteral("2015款 1.6L 手动舒适型");
    return deal;
}

// Two blocks of different colour and size, placed off centre, make a shifted, mirrored or cropped
// copy compare unequal, which a plain white image would not.
QImage picture() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(20, 30, 120, 60), Qt::darkBlue);
    painter.fillRect(QRect(150, 100, 90, 70), Qt::darkGreen);
    return image;
}

} // namespace

// A lost photo must be told apart from one that was never there. "None" and "as sent, the column
// emptied" both end with an empty photo column and no pixels, yet only the second is gone, so the
// row has to remember apart from the photo itself that it had one.
TEST(KeptDealDBTest, APhotoKeptAsPickedComesBackAsItWasAndOneGoneFromItsRowIsTold) {
    const auto queue = openFile();
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    const struct {
        const char* name;
        QString photo;
        // No case fills both photo and picked: a deal holds either the text that is sent or the
        // pixels still waiting to become it.
        QImage picked;
        const char* meanwhile; // what happens to the row on disk after it is kept
        bool gone;
    } cases[] = {
        {"as picked", QString(), picture(), nullptr, false},
        {"as sent", QStringLiteral("anBlZw=="), QImage(), nullptr, false},
        {"none", QString(), QImage(), nullptr, false},
        {"as sent, the column emptied", QStringLiteral("anBlZw=="), QImage(), "update KeptDealDB set photo = ''", true},
        {"as picked, the pixels gone", QString(), picture(), "update KeptDealDB set rawphoto = null", true},
        {"as picked, the pixels cut short", QString(), picture(),
         "update KeptDealDB set rawphoto = substr(rawphoto, 1, 100)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptDeal deal = dealOf(QStringLiteral("LSVKE9T2M5N638501"));
        deal.photo = c.photo;
        deal.pickedPhoto = c.picked;
        const qint64 id = file.keep(deal);
        ASSERT_NE(id, 0);
        if (c.meanwhile) {
            // The updates name no id and so change every row in the table. That does no harm to
            // the earlier cases, whose rows have already been read.
            ASSERT_TRUE(queue->inDatabase([&](SQLite::Database& database) { database.exec(c.meanwhile); }));
        }
        const std::optional<KeptDeal> read = file.dealWithId(id);
        // Losing the photo must not lose the deal: the row is still read, and only photoGone tells
        // of the loss.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->photoGone, c.gone);
        if (!c.gone) {
            EXPECT_EQ(read->photo, c.photo);
            // QImage's comparison also looks at the pixel format, so both sides are brought to
            // RGB32 and the store may hand back another format. A null image stays null when
            // converted, and two null images are equal, which covers the cases without pixels.
            EXPECT_EQ(read->pickedPhoto.convertToFormat(QImage::Format_RGB32),
                      c.picked.isNull() ? QImage() : c.picked.convertToFormat(QImage::Format_RGB32));
        }
    }
}

TEST(KeptDealDBTest, ARowAnOlderBuildKeptWithAPhotoHadOne) {
    const auto queue = openFile();
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) {
        createAsTheFirstBuildDid(database);
        database.exec("insert into KeptDealDB values (1, '李娜', '13912345678', 'LSVKE9T2M5N638502', '2026-12-01', "
                      "3, '', 301, '', 3011, '', 'anBlZw==', null)");
        database.exec("insert into KeptDealDB values (2, '李娜', '13912345678', 'LSVKE9T2M5N638503', '2026-12-01', "
                      "3, '', 301, '', 3011, '', '', null)");
    }));
    // The last moment at which row 1's photo can be seen: the next statement empties the column in
    // both rows. Whether a row had a photo must therefore be recorded while the table is brought
    // up to date, not worked out when the row is read.
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) { database.exec("update KeptDealDB set photo = ''"); }));
    const KeptDealDB file(queue);
    EXPECT_TRUE(file.dealWithId(1)->photoGone) << "it had a photo";
    EXPECT_FALSE(file.dealWithId(2)->photoGone) << "it had none";
}

TEST(KeptDealDBTest, ADiscardedDealWhoseSendMayBeStoredKeepsOnlyItsMarkWhichItsCarFinds) {
    const auto queue = openFile();
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    const struct {
        const char* name;
        bool maybeStored;
    } cases[] = {
        {"never sent: it goes", false},
        {"its send may be stored: its mark stays", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a vin of its own, ending in 511 and then 512, so sameCar cannot answer for
        // one case with the row of the other.
        KeptDeal deal = dealOf(QStringLiteral("LSVKE9T2M5N63851%1").arg(++number));
        deal.photo = QStringLiteral("anBlZw==");
        if (c.maybeStored) {
            // Taken after the vin is set, since asSent records the deal as it stands at the call.
            // The 7 is the count before the send and is read back from the mark at the end.
            deal.sent = deal.asSent(7);
        }
        deal.id = file.keep(deal);
        ASSERT_NE(deal.id, 0);
        // An empty optional is not equal to true, so this fails when no answer came as well as
        // when the answer was false.
        ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.discard(deal.id, asker, done); }), true);

        const std::optional<KeptDeal> row = file.dealWithId(deal.id);
        EXPECT_EQ(row.has_value(), c.maybeStored);
        // The marked row is still in the table in the second case, so count has to pass over
        // discarded rows and not simply count what is there.
        EXPECT_EQ(answerOf<qint64>([&](QObject* asker, auto done) { file.count(asker, done); }), 0)
            << "counted nowhere";
        // Two optionals lie inside each other: the outer one says whether an answer came, the
        // inner one whether a deal was found. Both are checked, or a lookup that never answered
        // would pass for one that found nothing.
        const std::optional<KeptDealDB::MaybeDeal> newest =
            answerOf<KeptDealDB::MaybeDeal>([&](QObject* asker, auto done) { file.newest(asker, done); });
        ASSERT_TRUE(newest);
        EXPECT_FALSE(newest->has_value()) << "shown nowhere";
        // A new deal without id or mark, its vin in small letters: "lsvke9t2m5n638512" has to find
        // the mark kept for "LSVKE9T2M5N638512".
        const KeptDeal typedAgain = dealOf(deal.vin.toLower());
        const std::optional<KeptDealDB::MaybeDeal> same =
            answerOf<KeptDealDB::MaybeDeal>([&](QObject* asker, auto done) { file.sameCar(typedAgain, asker, done); });
        ASSERT_TRUE(same);
        EXPECT_EQ(same->has_value(), c.maybeStored) << "the car typed again finds its mark";
        if (row) {
            EXPECT_TRUE(row->discarded);
            EXPECT_TRUE(row->photo.isEmpty()) << "nothing typed stays";
            ASSERT_TRUE(row->sent);
            EXPECT_EQ(row->sent->countBefore, 7);
            EXPECT_EQ(row->sent->vin, deal.vin);
        }
    }
}

// A form may still hold the id of a row that was removed. An update by that id would change no row
// and the deal would be lost, so keepEntered has to notice this and insert instead.
TEST(KeptDealDBTest, AKeepIntoARowThatIsGoneWritesANewRowAndARowAnOlderBuildMarkedIsReadAsSentAsItStands) {
    const auto queue = openFile();
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    KeptDeal deal = dealOf(QStringLiteral("LSVKE9T2M5N638521"));
    deal.id = file.keep(deal);
    ASSERT_NE(deal.id, 0);
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.forget(deal.id, asker, done); }), true);
    // A date other than the one first kept shows that the new row holds what this press entered.
    deal.dealDate = QStringLiteral("2026-11-30");
    const qint64 again = file.keepEntered(deal);
    ASSERT_NE(again, 0) << "written";
    // With a new id, whoever still holds the old one finds no row and cannot change this one by
    // mistake.
    EXPECT_NE(again, deal.id) << "into a row of its own";
    ASSERT_TRUE(file.dealWithId(again));
    EXPECT_EQ(file.dealWithId(again)->dealDate, QStringLiteral("2026-11-30"));

    // An older build marked a send with the count alone: the deal was sent as the row holds it.
    ASSERT_TRUE(queue->inDatabase([&](SQLite::Database& database) {
        // A count that is set beside empty sent columns is how such a row looks. Reading it must
        // fill the mark from the row's own columns, so sent gets the vin, phone and date of the
        // deal and a countBefore of 4.
        database.exec("update KeptDealDB set countbefore = 4, sentname = '', sentphone = '', sentvin = '', "
                      "sentdate = '' where id = " + std::to_string(again));
    }));
    const std::optional<KeptDeal> older = file.dealWithId(again);
    ASSERT_TRUE(older);
    ASSERT_TRUE(older->sent) << "a send that may be stored, looked up before the deal goes again";
    EXPECT_EQ(older->sent->vin, deal.vin);
    EXPECT_EQ(older->sent->customerPhone, deal.customerPhone);
    EXPECT_EQ(older->sent->dealDate, deal.dealDate);
    EXPECT_EQ(older->sent->countBefore, 4);
    // The mark was filled from the same row, so comparing the two must find no change since the
    // send.
    EXPECT_TRUE(older->isAsSent(*older->sent));
}

// A send's answer can arrive after the row was changed. forgetIfAsPosted removes the row only if
// it still matches the deal that was posted, so a change pressed during the send is not thrown
// away with it.
TEST(KeptDealDBTest, ASendsAnswerLeavesTheRowOnlyWhereItStillHoldsWhatWentAndAChangeKeepsItsRecord) {
    const auto queue = openFile();
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    enum class Meanwhile { Nothing, DateChanged, PhotoChanged, Forgotten };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        KeptDealDB::Settled settled;
    } cases[] = {
        {"held as it went: it leaves", Meanwhile::Nothing, KeptDealDB::Settled::Left},
        {"another form's press changed its date: it stays", Meanwhile::DateChanged, KeptDealDB::Settled::Changed},
        {"another photo pressed meanwhile: it stays", Meanwhile::PhotoChanged, KeptDealDB::Settled::Changed},
        {"gone already", Meanwhile::Forgotten, KeptDealDB::Settled::Gone},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeptDeal posted = dealOf(QStringLiteral("LSVKE9T2M5N63853%1").arg(++number));
        posted.photo = QStringLiteral("anBlZw==");
        posted.id = file.keepEntered(posted);
        ASSERT_NE(posted.id, 0);
        const SentDeal sent = posted.asSent(3);
        // The mark is written to the row alone; posted.sent stays unset. The press below therefore
        // brings no mark, and keepEntered must leave the one in the row as it is.
        ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.mark(posted.id, sent, asker, done); }), true);
        KeptDeal pressed = posted;
        if (c.meanwhile == Meanwhile::DateChanged)
            pressed.dealDate = QStringLiteral("2026-11-30");
        if (c.meanwhile == Meanwhile::PhotoChanged)
            pressed.photo = QStringLiteral("b3RoZXI=");
        if (c.meanwhile == Meanwhile::Forgotten) {
            ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.forget(posted.id, asker, done); }), true);
        } else {
            // The press goes into the row that is there and returns its id. With Nothing it writes
            // the same values again, which must not count as a change.
            ASSERT_EQ(file.keepEntered(pressed), posted.id);
        }

        // The whole posted deal is handed over, because the photo counts too: in the PhotoChanged
        // case every other field is the same, and the row must still stay.
        EXPECT_EQ(answerOf<KeptDealDB::Settled>(
                      [&](QObject* asker, auto done) { file.forgetIfAsPosted(posted, asker, done); }),
                  c.settled);
        const std::optional<KeptDeal> row = file.dealWithId(posted.id);
        // Left and Gone both end without a row; they differ only in whether this call removed it.
        EXPECT_EQ(row.has_value(), c.settled == KeptDealDB::Settled::Changed);
        if (row) {
            ASSERT_TRUE(row->sent) << "its mark stays: the next press looks the car up";
            // After DateChanged the mark still says 2026-12-01, the date that went, while the row
            // itself says 2026-11-30.
            EXPECT_EQ(row->sent->dealDate, posted.dealDate);
            EXPECT_EQ(row->dealDate, pressed.dealDate) << "the change is kept";
        }
    }

    // A row found recorded becomes a change of the record: its mark goes, and a press that names
    // no record keeps the one it changes.
    KeptDeal found = dealOf(QStringLiteral("LSVKE9T2M5N638540"));
    found.sent = found.asSent(1);
    found.id = file.keep(found);
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.makeChange(found.id, 77, 78, asker, done); }),
              true);
    // Neither the mark nor the ids 77 and 78 are in this copy, so the press brings only defaults
    // for them. The row has to keep its ids, or the change would no longer know which record it
    // belongs to.
    found.sent.reset();
    found.dealDate = QStringLiteral("2026-11-29");
    ASSERT_EQ(file.keepEntered(found), found.id);
    const std::optional<KeptDeal> change = file.dealWithId(found.id);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->dealId, 77);
    EXPECT_EQ(change->traceId, 78);
    EXPECT_FALSE(change->sent);
    EXPECT_EQ(change->dealDate, QStringLiteral("2026-11-29"));
    // No row here has this id, and the answer must say so instead of reporting a write that
    // touched nothing.
    EXPECT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.mark(9999, std::nullopt, asker, done); }), false)
        << "no row, nothing written";
}

// Two customers are kept for one row: the one picked now and the one the send went for. They may
// differ, and a press may change only the first.
TEST(KeptDealDBTest, TheCustomerADealWasPickedForAndWhatTheServerHoldsOfItStayWithItsRowThroughAPress) {
    const auto queue = openFile();
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) {
        createAsTheFirstBuildDid(database);
        // The last value, 4, marks this row as sent, so the read below also builds a mark from a
        // row that never had a customer column and must give it customer 0.
        database.exec("insert into KeptDealDB values (1, '李娜', '13912345678', 'LSVKE9T2M5N638551', '2026-12-01', "
                      "3, '', 301, '', 3011, '', '', 4)");
    }));
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    const std::optional<KeptDeal> older = file.dealWithId(1);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->customerId, 0) << "an older build's deal names no customer";
    ASSERT_TRUE(older->sent);
    EXPECT_EQ(older->sent->customerId, 0);
    EXPECT_FALSE(older->heldUnnamed);

    KeptDeal deal = dealOf(QStringLiteral("LSVKE9T2M5N638552"));
    deal.customerId = 2005;
    // Has to follow the line that sets customer 2005, which asSent copies into the mark. The 2006
    // set later reaches only the deal.
    deal.sent = deal.asSent(9);
    deal.id = file.keep(deal);
    ASSERT_NE(deal.id, 0);
    deal.customerId = 2006; // another customer picked since the send
    deal.sent.reset();
    ASSERT_EQ(file.keepEntered(deal), deal.id);
    std::optional<KeptDeal> row = file.dealWithId(deal.id);
    ASSERT_TRUE(row && row->sent);
    EXPECT_EQ(row->customerId, 2006) << "the customer as last picked";
    EXPECT_EQ(row->sent->customerId, 2005) << "the send's stays the one it went for";

    // Answers true because the mark from the first keep outlived the press; a row without one is
    // turned down at the end of this test.
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.holdUnnamed(deal.id, asker, done); }), true);
    ASSERT_EQ(file.keepEntered(deal), deal.id);
    row = file.dealWithId(deal.id);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->heldUnnamed) << "a press changes nothing of what the server holds";
    // The mark written is the very one the row already had, and heldUnnamed is still cleared: it
    // belongs to one send, not to the contents of the mark.
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.mark(deal.id, row->sent, asker, done); }), true);
    EXPECT_FALSE(file.dealWithId(deal.id)->heldUnnamed) << "a new send says nothing yet";

    KeptDeal unmarked = dealOf(QStringLiteral("LSVKE9T2M5N638553"));
    unmarked.id = file.keep(unmarked);
    EXPECT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.holdUnnamed(unmarked.id, asker, done); }), false)
        << "only a send that may be stored can be held";
}
