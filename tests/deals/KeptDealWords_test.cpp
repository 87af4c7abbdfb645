#include "DealLostAnswerFixture.h"
#include "support/QtPrinters.h"

#include <SQLiteCpp/Database.h>

// What the quick-record form's line says of each kind of kept deal, what its "放弃" asks before
// the deal goes, and a line too long for one row wrapping in full.

namespace {

// What the salesperson's file holds of the deal shown.
enum class Row {
    NeverSent,
    MaybeStored,     // a send whose answer was lost
    ChangeWaits,     // a change of a car the server holds
    RecordedUnnamed, // the server holds the car as sent, and names no record to change
};

class KeptDealWords : public DealLostAnswerFixture {
protected:
    // Keeps a deal of the buyer's car `vin` as `row` says; its photo cannot be read where
    // `photoLost`.
    void keepRow(const QString& vin, Row row, bool photoLost) {
        KeptDeal deal = keptDealOf(buyer, vin);
        deal.photo = photoLost ? QStringLiteral("bm90IGEganBlZw==")
                               : KeptDeal::encodedPhoto(billOf(Qt::red));
        switch (row) {
        case Row::NeverSent:
            break;
        case Row::MaybeStored:
            deal.sent = deal.asSent(0);
            break;
        case Row::ChangeWaits:
            storeElsewhere(buyer, vin, -60 * 60 * 1000);
            deal.dealId = storedDealId(server, vin);
            deal.traceId = deal.dealId;
            deal.dealDate = QStringLiteral("2026-11-30");
            break;
        case Row::RecordedUnnamed:
            deal.sent = deal.asSent(0);
            deal.heldUnnamed = true;
            break;
        }
        ASSERT_NE(DBHelper::sharedInstance()->keptDealDB()->keep(deal), 0);
    }

    static void emptyTheFile() {
        ASSERT_TRUE(DBHelper::sharedInstance()->keptDealDB()->dbQueue().lock()->inDatabase(
            [](SQLite::Database& database) { database.exec("delete from KeptDealDB"); }));
    }
};

} // namespace

TEST_F(KeptDealWords, TheLineAndTheDiscardQuestionSayWhatTheRowHoldsAndALongLineShowsEveryWord) {
    const QString changeAsked = QStringLiteral("车架号%1的成交已记录，放弃后修改不再保存");
    const struct {
        const char* name;
        Row row;
        bool photoLost;
        int othersWaiting;
        QString line;
        QString asked; // takes the VIN
        bool tall;     // the line runs onto more lines than one row holds
    } cases[] = {
        {"never sent", Row::NeverSent, false, 0, QStringLiteral("此成交尚未记录"),
         QStringLiteral("车架号%1的成交尚未记录，放弃后不再保存"), false},
        {"its answer lost", Row::MaybeStored, false, 0, QStringLiteral("此成交可能已记录，提交时先核对"),
         QStringLiteral("车架号%1的成交可能已记录，放弃后不再保存；再次提交此车架号时仍会先核对"), false},
        {"a change of a recorded car", Row::ChangeWaits, false, 0, QStringLiteral("此成交已记录，修改尚未确认"),
         changeAsked, false},
        {"recorded with no record to change", Row::RecordedUnnamed, false, 0,
         QStringLiteral("此成交已记录，修改无法提交，核对后请放弃"), changeAsked, false},
        {"recorded with no record to change, its photo lost, three others waiting", Row::RecordedUnnamed, true, 3,
         QStringLiteral("此成交已记录，修改无法提交，核对后请放弃，请重选照片，另有3笔待提交"), changeAsked, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        for (int other = 0; other < c.othersWaiting; ++other) {
            ASSERT_NO_FATAL_FAILURE(keepRow(QStringLiteral("LSVWORDS%1OTHER00%2").arg(number).arg(other), Row::NeverSent,
                                            false));
        }
        const QString vin = QStringLiteral("LSVWORDS00000%1A1").arg(number, 2, 10, QLatin1Char('0'));
        ASSERT_NO_FATAL_FAILURE(keepRow(vin, c.row, c.photoLost));
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin && !noticeOf(form).isEmpty(); }));
        EXPECT_EQ(noticeOf(form), c.line);

        // Every word of the line shows inside it, as wide as the form is.
        window.layoutIfNeeded();
        const KeptDealNotice* notice = form->keptNotice();
        const Label* words = notice->textLabel();
        const QSizeF needed = words->sizeThatFits(QSizeF(words->frame().width(), 0));
        EXPECT_LE(needed.height(), words->frame().height()) << "no line of the words is cut";
        EXPECT_LE(words->frame().bottom(), notice->frame().height());
        if (c.tall) {
            EXPECT_GT(notice->frame().height(), KeptDealNotice::kHeight) << "the line is as tall as its words";
        }

        // "放弃" names the car and says what is lost; the deal goes only once that is confirmed.
        alerts->shown.clear();
        Finger::tap(form->keptNotice()->discardButton());
        ASSERT_EQ(alerts->shown.size(), 1);
        EXPECT_EQ(alerts->shown[0].alert.message, c.asked.arg(vin));
        alerts->tap(0, 1);
        EXPECT_TRUE(waitFor([&] { return vinField()->text() != vin; }));
        EXPECT_EQ(keptCount(), c.othersWaiting);
        ASSERT_NO_FATAL_FAILURE(emptyTheFile());
    }
    EXPECT_TRUE(server.receivedRequests(kDealPath).isEmpty()) << "nothing was sent";
}
