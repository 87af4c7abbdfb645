#include "DealLostAnswerFixture.h"
#include "platform/foundation/Dispatch.h"
#include "support/BackgroundHold.h"
#include "support/QtPrinters.h"
#include "support/QueueHold.h"

#include <QLineEdit>
#include <QPointer>

// Every form that shows a kept deal follows what another form does with it: a send begun there
// (no "放弃" while it is on its way), its answer, a discard, a deal recorded beside it (the count
// of those that wait); and the quick-record form never shows a deal that left the file while it
// filled itself with it.

namespace {

const QString kCustomerPath = QStringLiteral("getclientinfocps");
const QString kNeverSent = QStringLiteral("此成交尚未记录");
const QString kMaybe = QStringLiteral("此成交可能已记录，提交时先核对");
const QString kOnItsWay = QStringLiteral("此成交正在提交");
const QString kOneOtherWaits = QStringLiteral("，另有1笔待提交");
const QString kDate = QStringLiteral("2026-11-30");

using Type = ClinchDealTableViewType;
constexpr Type kQuick = ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord;
constexpr Type kPage = ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill;

class KeptDealNoticesBetweenForms : public DealLostAnswerFixture {
protected:
    static qint64 keep(const KeptDeal& deal) { return DBHelper::sharedInstance()->keptDealDB()->keep(deal); }

    static std::shared_ptr<DatabaseQueue> keptFile() {
        return DBHelper::sharedInstance()->keptDealDB()->dbQueue().lock();
    }

    // Whether `shown`'s line says `text` and offers "放弃" as `discard` says; where it offers none,
    // its words take the button's room.
    static bool lineShows(const ClinchDealViewController* shown, const QString& text, bool discard) {
        KeptDealNotice* notice = shown->keptNotice();
        if (noticeOf(shown) != text || notice->discardButton()->isHidden() == discard) {
            return false;
        }
        notice->layoutIfNeeded();
        const bool wordsTakeTheRoom =
            notice->textLabel()->frame().right() > notice->discardButton()->frame().left();
        return wordsTakeTheRoom != discard;
    }

    // Taps "放弃" under `shown`'s rows and confirms it.
    void confirmDiscard(const ClinchDealViewController* shown) {
        alerts->shown.clear();
        Finger::tap(shown->keptNotice()->discardButton());
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is asked first";
        alerts->tap(0, 1);
    }

    // Waits until the file has answered everything asked of it so far, and what the forms asked
    // of it on hearing those answers: two rounds through its queue.
    static void settle() {
        for (int round = 0; round < 2; ++round) {
            ASSERT_GE(keptCount(), 0);
        }
    }
};

} // namespace

TEST_F(KeptDealNoticesBetweenForms, ASendOnItsWayOffersNoDiscardOnAnyFormShowingTheDealUntilItIsAnswered) {
    enum class Row { NeverSent, MaybeStored, Change };
    const struct {
        const char* name;
        Row row;
        QString held;  // the send's request kept waiting at the server
        bool answered; // its answer comes; else it never does, past every time-out
        QString before;
        QString during; // on the quick-record form
        QString after;  // where the deal stays kept, on both forms
    } cases[] = {
        {"a deal never sent, its look-up held, then recorded", Row::NeverSent, kCustomerPath, true,
         kNeverSent, kOnItsWay, QString()},
        {"a change of a recorded car, its send held, then recorded", Row::Change, kDealPath, true,
         QStringLiteral("此成交已记录，修改尚未确认"), QStringLiteral("此成交已记录，修改正在提交"),
         QString()},
        {"a deal never sent, its send held past its time-out", Row::NeverSent, kDealPath, false, kNeverSent,
         kOnItsWay, kMaybe},
        {"a deal that may be recorded, its look-up held past its time-out", Row::MaybeStored, kCustomerPath,
         false, kMaybe, kOnItsWay, kMaybe},
        {"a change of a recorded car, its send held past its time-out", Row::Change, kDealPath, false,
         QStringLiteral("此成交已记录，修改尚未确认"), QStringLiteral("此成交已记录，修改正在提交"),
         QStringLiteral("此成交已记录，修改尚未确认")},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVBETWEEN0000%1A").arg(++number, 2, 10, QLatin1Char('0'));
        KeptDeal kept = keptDealOf(buyer, vin, kDate);
        if (c.row == Row::Change) {
            storeElsewhere(buyer, vin, -60 * 60 * 1000);
            kept.dealId = storedDealId(server, vin);
            kept.traceId = kept.dealId;
        } else if (c.row == Row::MaybeStored) {
            kept.sent = kept.asSent(0);
        }
        ASSERT_NE(keep(kept), 0);
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return lineShows(form, c.before, true); }));
        ClinchDealViewController* quick = form;
        DealFormHost* quickHost = host;

        // The same car goes from the customer's page over it: it is the kept deal.
        ASSERT_NO_FATAL_FAILURE(pushForm());
        ClinchDealViewController* page = form;
        fillInDeal(vin, &buyer, kDate);
        server.setFault(c.held, FakeFault::hold().only(1));
        const qsizetype heardBefore = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        ASSERT_TRUE(waitFor([&] { return server.heldCount(c.held) == 1; }));
        EXPECT_TRUE(waitFor([&] { return lineShows(quick, c.during, false); }))
            << "the quick form under the page follows the send, and offers no 放弃";
        EXPECT_TRUE(waitFor([&] { return lineShows(page, kOnItsWay, false); }))
            << "nor does the page sending it";

        if (c.answered) {
            server.releaseHeld(c.held);
        } else {
            Clock::advance(600);
        }
        ASSERT_TRUE(waitFor([&] { return host->heard.size() > heardBefore; }));
        server.dropHeld(c.held);
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        if (c.after.isEmpty()) {
            EXPECT_EQ(host->heard.last(), QStringLiteral("success"));
            EXPECT_TRUE(waitFor([&] { return noticeOf(page).isEmpty() && noticeOf(quick).isEmpty(); }))
                << "recorded, it leaves both forms";
            EXPECT_TRUE(quick->carNumberCell()->txfContent()->text().isEmpty());
            EXPECT_EQ(keptCount(), 0);
            EXPECT_EQ(storedWithVin(vin), 1);
            EXPECT_EQ(stored(buyer.phone, vin, kDate), 1);
            backToQuickForm(quickHost, quick);
        } else {
            EXPECT_TRUE(waitFor([&] { return lineShows(quick, c.after, true); }))
                << "放弃 is back under the page";
            EXPECT_TRUE(waitFor([&] { return lineShows(page, c.after, true); })) << "and on the page";
            // And it discards the deal.
            backToQuickForm(quickHost, quick);
            ASSERT_NO_FATAL_FAILURE(confirmDiscard(form));
            EXPECT_TRUE(waitFor([&] { return vinField()->text().isEmpty() && noticeOf(form).isEmpty(); }));
            EXPECT_EQ(keptCount(), 0);
        }
        server.clearFaults();
        clearPrompts();
    }
}

TEST_F(KeptDealNoticesBetweenForms, ADealDiscardedOnTheQuickFormLeavesTheCustomersPageShowingItAtOnce) {
    const QString vin = QStringLiteral("LSVBETWEEN0000D01");
    open(kPage);
    fillInDeal(vin);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(false));
    ClinchDealViewController* page = form;
    ASSERT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));

    ASSERT_NO_FATAL_FAILURE(pushForm(kQuick));
    form->takeUpKeptDeal();
    ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin && noticeShows(kMaybe); }));
    ASSERT_NO_FATAL_FAILURE(confirmDiscard(form));
    EXPECT_TRUE(waitFor([&] { return vinField()->text().isEmpty() && noticeOf(form).isEmpty(); }));

    EXPECT_TRUE(page->carNumberCell()->txfContent()->text().isEmpty()) << "the customer's page lets it go";
    EXPECT_TRUE(noticeOf(page).isEmpty());
    EXPECT_EQ(page->customerName(), buyer.name) << "and keeps its customer";
    EXPECT_EQ(keptCount(), 0);
    EXPECT_EQ(sends(), 1);
}

TEST_F(KeptDealNoticesBetweenForms, TheQuickFormCountsACarOfTheSameBuyerModelAndDateOnThePageUntilRecorded) {
    const QString first = QStringLiteral("LSVCOUNT000000A01");
    const QString second = QStringLiteral("LSVCOUNT000000B02");
    open();
    fillInDeal(first);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
    ASSERT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));
    ClinchDealViewController* quick = form;

    ASSERT_NO_FATAL_FAILURE(pushForm());
    fillInDeal(second);
    server.setFault(kDealPath, FakeFault::hold().only(1));
    form->uploadDealInfoWithId(0, 0);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kDealPath) == 1; }));
    EXPECT_TRUE(waitFor([&] { return noticeOf(quick) == kMaybe + kOneOtherWaits; }))
        << "the second car waits beside the first";

    server.releaseHeld(kDealPath);
    ASSERT_TRUE(waitFor([&] { return !host->heard.isEmpty(); }));
    ASSERT_EQ(host->heard.last(), QStringLiteral("success"));
    Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(keptCount(), 1);
    EXPECT_EQ(noticeOf(quick), kMaybe) << "recorded, the second car is counted no more";
    EXPECT_EQ(storedWithVin(second), 1);
}

// The file is busy when "放弃" is confirmed on the customer's page, and the salesperson leaves the
// page before it answers: the page's form is gone by then, yet the quick-record form under it
// hears that the deal left and counts it no more.
TEST_F(KeptDealNoticesBetweenForms, ADealDiscardedOnAPageLeftBeforeTheFileAnswersIsCountedNoMoreUnderIt) {
    const QString waiting = QStringLiteral("LSVLEFTPAGE000001");
    const QString discarded = QStringLiteral("LSVLEFTPAGE000002");
    ASSERT_NE(keep(keptDealOf(buyer, waiting, kDate)), 0);
    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return noticeShows(kNeverSent); }));
    ClinchDealViewController* quick = form;
    DealFormHost* quickHost = host;

    ASSERT_NO_FATAL_FAILURE(pushForm());
    fillInDeal(discarded);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(false));
    ASSERT_TRUE(waitFor([&] { return noticeShows(kMaybe + kOneOtherWaits); }));
    ASSERT_TRUE(waitFor([&] { return noticeOf(quick) == kNeverSent + kOneOtherWaits; }));
    const QPointer<ClinchDealViewController> page = form;

    QueueHold busy(keptFile());
    ASSERT_TRUE(busy.waitUntilHeld());
    ASSERT_NO_FATAL_FAILURE(confirmDiscard(form));
    backToQuickForm(quickHost, quick);
    // Gone for good, as once the app's loop runs again.
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    })) << "the page's form is gone";
    busy.release();

    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(keptCount(), 1);
    EXPECT_EQ(noticeOf(quick), kNeverSent) << "the discarded deal is counted no more";
}

// The quick-record form has read the newest kept deal and decodes its photo on the pool (held
// here) when the deal leaves the file. The file's next answer is held until the stale photo has
// come back, so the form meets it with nothing else to show: it lets it go.
TEST_F(KeptDealNoticesBetweenForms, ADealThatLeavesWhileTheQuickFormFillsItselfWithItNeverStaysThereNorGoes) {
    const struct {
        const char* name;
        bool olderKept; // another deal waits to show next
        bool marked;    // its answer lost: discarded, its mark stays in the file
        bool told;      // the forms hear of it as it leaves; else they read it back as discarded
    } cases[] = {
        {"never sent, discarded on another form, another kept", true, false, true},
        {"never sent, discarded on another form, none other kept", false, false, true},
        {"its answer lost, discarded on another form, none other kept", false, true, true},
        {"its answer lost, discarded in the file without a word to the forms", true, true, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const QString older = QStringLiteral("LSVFILLING0000%1O").arg(number, 2, 10, QLatin1Char('0'));
        const QString newer = QStringLiteral("LSVFILLING0000%1N").arg(number, 2, 10, QLatin1Char('0'));
        KeptDeal deal = keptDealOf(buyer, older);
        deal.photo = KeptDeal::encodedPhoto(billOf(Qt::red));
        if (c.olderKept) {
            ASSERT_NE(keep(deal), 0);
        }
        deal.vin = newer;
        if (c.marked) {
            deal.sent = deal.asSent(0);
        }
        const qint64 newest = keep(deal);
        ASSERT_NE(newest, 0);

        // The newest is read, and its photo waits on the pool.
        auto pool = std::make_unique<BackgroundHold>();
        ASSERT_TRUE(pool->waitUntilHeld());
        open();
        QStringList shown;
        QObject::connect(vinField()->editor(), &QLineEdit::textChanged, form,
                         [&shown](const QString& text) { shown.append(text); });
        form->takeUpKeptDeal();
        bool readBehind = false;
        DealUpload::lastKept(&window, [&](const std::optional<KeptDeal>&) { readBehind = true; });
        ASSERT_TRUE(waitFor([&] { return readBehind; }));

        // It leaves; the file holds whatever comes after.
        bool discarded = false;
        if (c.told) {
            DealUpload::discard(newest, &window, [&] { discarded = true; });
        } else {
            DBHelper::sharedInstance()->keptDealDB()->discard(newest, &window, [&](bool) { discarded = true; });
        }
        QueueHold busy(keptFile());
        ASSERT_TRUE(waitFor([&] { return discarded; }));

        // Its photo comes back before anything else.
        pool.reset();
        ASSERT_TRUE(Dispatch::waitForBackground(kWorkWaitMs));
        bool photoBack = false;
        Dispatch::main(&window, [&photoBack] { photoBack = true; });
        ASSERT_TRUE(waitFor([&] { return photoBack; }));
        if (c.told) {
            EXPECT_TRUE(vinField()->text().isEmpty()) << "the form lets the deal go";
            EXPECT_TRUE(noticeOf(form).isEmpty());
        }
        busy.release();

        if (c.olderKept) {
            EXPECT_TRUE(waitFor([&] { return vinField()->text() == older && noticeShows(kNeverSent); }))
                << "the next kept deal shows";
        } else {
            ASSERT_NO_FATAL_FAILURE(settle());
            EXPECT_TRUE(vinField()->text().isEmpty()) << "nothing shows";
            EXPECT_TRUE(noticeOf(form).isEmpty());
        }
        if (c.told) {
            EXPECT_FALSE(shown.contains(newer)) << "the deal that left never shows";
        }
        server.clearReceivedRequests();
        if (c.olderKept) {
            EXPECT_EQ(submit(), QStringLiteral("success"));
            EXPECT_EQ(sends(), 1);
            EXPECT_EQ(storedWithVin(older), 1);
        }
        EXPECT_EQ(storedWithVin(newer), 0) << "the deal that left never goes";
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}
