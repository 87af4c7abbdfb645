/*
 * Drives the quick-record form against a fake server and the local KeptDealDB, from the moment a
 * row is kept until it is recorded or discarded. The tests write rows straight into the file with
 * keep(), then openQuickForm() makes a new form that takes them up. Form changes arrive late, so
 * each step waits on the VIN field or the notice before it acts. Results are compared in three
 * places: what the form shows, what the server has stored and how many rows the file still holds.
 */
#include "DealFormFixture.h"
#include "data/store/KeptDealDB.h"
#include "data/sync/DealUpload.h"
#include "deals/KeptDealNotice.h"
#include "fakeserver/FakeFault.h"
#include "support/DealCounts.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>

// The deals a salesperson's file keeps unrecorded are each in view on the quick-record form: the
// form says the deal it shows is not recorded and how many others wait, shows the next one as
// soon as one is recorded, and lets one go only when it is recorded or discarded on purpose.

namespace {

// Both new deals and changes go to this path: a change carries the stored deal's id, a new deal
// carries 0.
const QString kPath = QStringLiteral("updateorinserttracerecord");

class KeptDealsInView : public DealFormFixture {
protected:
    // The base SetUp runs first because the buyer is read from its server. The customer is copied
    // out of withData(), so it stays usable after the call. The fake data must hold a customer
    // with salesId 1001, as the search result is dereferenced directly.
    void SetUp() override {
        DealFormFixture::SetUp();
        alerts = RecordingAlertPresenter::install();
        buyer = server.withData([](FakeData& data) {
            return *std::find_if(data.customers.cbegin(), data.customers.cend(),
                                 [](const FakeCustomer& customer) { return customer.salesId == 1001; });
        });
    }

    // The presenter is shared by the whole process, so it is unset here and does not reach into
    // the next test.
    void TearDown() override {
        AlertPresenter::setCurrent(nullptr);
        DealFormFixture::TearDown();
    }

    // A deal kept unrecorded, as a send that met the end of the session leaves it.
    qint64 keep(const QString& vin, const QString& photo = QString()) {
        // A photo left out stands for a deal that never had one, and the notice then shows its
        // plain line without asking for a photo.
        KeptDeal deal = keptDealOf(buyer, vin);
        deal.photo = photo;
        return DBHelper::sharedInstance()->keptDealDB()->keep(deal);
    }

    // The quick-record form, made anew, taking up what the file keeps.
    void openQuickForm() {
        // The rows must be in the file before this runs, since the new form is told to take them
        // up right away.
        open();
        form->takeUpKeptDeal();
    }

    // The whole text must match, so waiting for the plain line also proves that no count of others
    // and no request for a photo is left on it. A hidden notice does not count, whatever its label
    // holds.
    bool noticeShows(const QString& text) const {
        KeptDealNotice* notice = form->keptNotice();
        return notice && !notice->isHidden() && notice->textLabel()->text() == text;
    }

    // A form that never made a notice and one that hid it again count the same.
    bool noticeHidden() const { return !form->keptNotice() || form->keptNotice()->isHidden(); }

    int storedWithVin(const QString& vin) { return dealsStoredWithVin(server, vin); }

    static qint64 keptCount() { return keptDealCount(); }

    FakeCustomer buyer;
    std::shared_ptr<RecordingAlertPresenter> alerts;
};

} // namespace

TEST_F(KeptDealsInView, EachKeptDealShowsInTurnWithoutANewSignInAndIsRecordedOnce) {
    // With 3 waiting the line counts 2 others, then 1, then none; with 2 it counts 1, then none.
    for (const int waiting : {2, 3}) {
        SCOPED_TRACE(waiting);
        QStringList vins;
        for (int i = 0; i < waiting; ++i) {
            // Prepending puts the newest first, the order in which the form shows them. With 3
            // waiting the list is LSVKE9T2M5N633002, then 633001, then 633000.
            vins.prepend(QStringLiteral("LSVKE9T2M5N63%1%2").arg(waiting).arg(i, 3, 10, QLatin1Char('0')));
            keep(vins.first());
        }
        // Opened once for the whole round: after each upload the form has to bring up the next row
        // by itself.
        openQuickForm();
        for (int i = 0; i < waiting; ++i) {
            SCOPED_TRACE(vins[i].toStdString());
            ASSERT_TRUE(waitFor([&] { return vinField()->text() == vins[i]; })) << "the newest waiting shows";
            ASSERT_TRUE(waitFor([&] { return noticeShows(waiting - 1 - i > 0 ? QStringLiteral("此成交尚未记录，另有%1笔待提交").arg(waiting - 1 - i) : QStringLiteral("此成交尚未记录")); }))
                << "it says it is not recorded, and how many others wait";
            if (i == 0) {
                EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_kept_deal_notice_%1").arg(waiting)).isEmpty());
            }
            ASSERT_TRUE(upload());
            EXPECT_EQ(host->heard.last(), QStringLiteral("success"));
            // The next one's line waits until "上传成功" is gone: one message at a time.
            Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        }
        EXPECT_TRUE(waitFor([&] { return noticeHidden(); }));
        EXPECT_TRUE(form->customerName().isEmpty()) << "nothing more waits";
        // Exactly one on the server for each VIN means that no deal was lost and none was sent
        // twice.
        for (const QString& vin : vins) {
            EXPECT_EQ(storedWithVin(vin), 1) << vin.toStdString();
        }
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(KeptDealsInView, AKeptDealLeavesOnlyWhenDiscardedOnPurpose) {
    const QString older = QStringLiteral("LSVKE9T2M5N638201");
    const QString newer = QStringLiteral("LSVKE9T2M5N638202");
    keep(older);
    keep(newer);
    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return vinField()->text() == newer && noticeShows(QStringLiteral("此成交尚未记录，另有1笔待提交")); }));

    // The order matters: cancelling leaves both rows in place for the second tap to discard one.
    // Button 0 cancels and button 1 confirms.
    const struct {
        const char* name;
        int button;
        QString shownAfter;
        qint64 keptAfter;
    } taps[] = {
        {"cancelled", 0, newer, 2},
        {"discarded", 1, older, 1},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.name);
        // Emptied before each tap, so that the size of 1 and shown[0] refer to this tap's question
        // alone.
        alerts->shown.clear();
        Finger::tap(form->keptNotice()->discardButton());
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is asked first";
        EXPECT_EQ(alerts->shown[0].alert.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确定放弃")}));
        alerts->tap(0, tap.button);
        // When cancelled, the newer VIN is in the field already and this wait proves little; the
        // count of 2 below shows that nothing was removed.
        EXPECT_TRUE(waitFor([&] { return vinField()->text() == tap.shownAfter; }));
        EXPECT_EQ(keptCount(), tap.keptAfter);
    }
    EXPECT_TRUE(waitFor([&] { return noticeShows(QStringLiteral("此成交尚未记录")); }));
    EXPECT_TRUE(server.receivedRequests(kPath).isEmpty()) << "nothing was sent";
}

TEST_F(KeptDealsInView, AKeptPhotoThatCannotBeReadOrIsGoneIsAskedForAgainBeforeTheDealGoes) {
    // Larger than the 800 by 600 photo kept in the second case, so the size of the photo sent
    // tells which one went. 1600 by 1200 is scaled by 0.64 to 1024 by 768.
    albumPicture = TestPictures::bill(QSize(1600, 1200));
    const struct {
        const char* name;
        QString photo;
        bool emptiedOnDisk; // the file's photo column emptied after the deal was kept
    } cases[] = {
        {"unreadable", QStringLiteral("bm90IGEganBlZw=="), false},
        {"emptied on disk", ClinchDealViewController::encodeBillImage(TestPictures::bill(QSize(800, 600))), true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The number is raised first, so the VINs end in 8203 and 8204, and number is 1 during the
        // first case.
        const QString vin = QStringLiteral("LSVKE9T2M5N63820%1").arg(++number + 2);
        keep(vin, c.photo);
        if (c.emptiedOnDisk) {
            // The photo is emptied after keeping because a deal kept without one raises no request
            // for it. The update has no condition, which is fine while this case's row is the only
            // one in the file.
            ASSERT_TRUE(DBHelper::sharedInstance()->keptDealDB()->dbQueue().lock()->inDatabase(
                [](SQLite::Database& database) { database.exec("update KeptDealDB set photo = ''"); }));
        }
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin; }));
        ASSERT_TRUE(waitFor([&] { return noticeShows(QStringLiteral("此成交尚未记录，请重选照片")); }))
            << "the line asks for the photo";
        EXPECT_TRUE(form->billImage().isNull());
        if (number == 1) {
            EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_kept_deal_photo_lost")).isEmpty());
        }

        // Old prompts are removed so that promptText() below reads the one raised by the refused
        // upload.
        clearPrompts();
        EXPECT_FALSE(upload()) << "nothing goes without the photo";
        EXPECT_EQ(promptText(), QStringLiteral("请重新选择成交照片"));

        Finger::tap(form->billCell());
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("从手机相册选择")));
        // The request for a photo leaves the line once the picked picture has been taken in, so
        // the upload must wait for this.
        EXPECT_TRUE(waitFor([&] { return noticeShows(QStringLiteral("此成交尚未记录")); }));
        const std::optional<FakeRequest> sent = upload();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sentPhoto(*sent).size(), QSize(1024, 768)) << "the photo picked again goes with it";
        EXPECT_EQ(storedWithVin(vin), 1);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(KeptDealsInView, AChangeOfAStoredDealMeetingTheSessionsEndIsKeptAndGoesAsTheSameChange) {
    const QString vin = QStringLiteral("LSVKE9T2M5N638204");
    const QString corrected = QStringLiteral("LSVKE9T2M5N638205");
    keep(vin);
    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin; }));
    ASSERT_TRUE(upload());
    // Read only after the upload, as the server gives the id when it stores the deal.
    const qint64 dealId = storedDealId(server, vin);

    // The stored deal is changed on the customer's page; the session has ended meanwhile.
    open(ClinchDealTableViewTypes::ClinchDealTableViewTypeTraceRecord);
    form->setCustomerName(buyer.name);
    form->setCustomerPhoneNum(buyer.phone);
    fillIn(corrected);
    // Set again after fillIn() so that the buyer's name and phone are the ones in the form when it
    // uploads.
    form->setCustomerName(buyer.name);
    form->setCustomerPhoneNum(buyer.phone);
    // Only one request meets the expired session; the upload after the new sign-in is answered
    // normally.
    server.setFault(kPath, FakeFault::sessionExpired().only(1));
    // A returned request shows that the change was sent, not that it was stored.
    ASSERT_TRUE(upload(dealId, 0));
    EXPECT_EQ(keptCount(), 1) << "the change is kept";

    signInThroughServer();
    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return vinField()->text() == corrected; })) << "the next sign-in shows it";
    // No id is passed this time, so the one checked below can only come from the kept row.
    const std::optional<FakeRequest> sent = upload();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->integerParam("id"), dealId) << "it goes as the change it is";
    // The old VIN is gone and the corrected one is there once: the stored deal was changed in
    // place, not joined by a second.
    EXPECT_EQ(storedWithVin(vin), 0);
    EXPECT_EQ(storedWithVin(corrected), 1);
    EXPECT_EQ(keptCount(), 0);
}

TEST_F(KeptDealsInView, ANewDealAfterAKeptChangeIsRecordedOrDiscardedGoesAsANewDeal) {
    const struct {
        const char* name;
        bool discarded; // the kept change is discarded rather than recorded
    } cases[] = {
        {"the change recorded", false},
        {"the change discarded", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVKE9T2M5N63830%1").arg(++number);
        const QString next = QStringLiteral("LSVKE9T2M5N63840%1").arg(number);
        keep(vin);
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin; }));
        ASSERT_TRUE(upload());
        const qint64 dealId = storedDealId(server, vin);

        // A change of the stored deal, kept as the session ends; the quick form shows it.
        KeptDeal change = keptDealOf(buyer, vin, QStringLiteral("2026-11-30"));
        // The id makes this row a change of the stored deal; a row for a new deal has none.
        change.dealId = dealId;
        ASSERT_NE(DBHelper::sharedInstance()->keptDealDB()->keep(change), 0);
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin && !noticeHidden(); }));
        if (c.discarded) {
            alerts->shown.clear();
            // The notice has only just appeared, so it is laid out before the tap to give its
            // button a place.
            window.layoutIfNeeded();
            Finger::tap(form->keptNotice()->discardButton());
            ASSERT_EQ(alerts->shown.size(), 1);
            alerts->tap(0, 1);
            // No other row waits, so discarding leaves the form empty instead of showing a next
            // deal.
            ASSERT_TRUE(waitFor([&] { return vinField()->text().isEmpty(); }));
        } else {
            const std::optional<FakeRequest> changed = upload();
            ASSERT_TRUE(changed);
            EXPECT_EQ(changed->integerParam("id"), dealId);
        }
        EXPECT_EQ(keptCount(), 0);

        // The next deal, typed on the emptied form.
        fillIn(next);
        const std::optional<FakeRequest> sent = upload();
        ASSERT_TRUE(sent);
        // An id left over from the change would make the server overwrite the stored deal with
        // this car.
        EXPECT_EQ(sent->integerParam("id"), 0) << "a new deal, not a change of the last one";
        EXPECT_EQ(storedWithVin(next), 1);
        EXPECT_EQ(storedWithVin(vin), 1) << "the stored deal stays";
        clearPrompts();
    }
}
