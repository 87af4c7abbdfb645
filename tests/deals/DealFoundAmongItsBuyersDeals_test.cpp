/*
 * Checks, against a fake server, that a deal whose answer was lost is settled by looking up its
 * VIN among the deals of its customer. A typical round fills in the form, lets the server store
 * the deal or not while the answer is lost, and submits again; the test then compares what the
 * server stores with the deals still kept on the device. The fixture's form and host point at the
 * page in front, so a test that goes back from the customer's page to the quick form saves both
 * first. Rounds of one test share the server, which is why their VINs are numbered.
 */
#include "DealBuyerFixture.h"
#include "data/sync/SessionDraft.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

// A deal is found by its car among the deals of the customer it was picked for, a pending lead as
// much as a customer of the book, whatever the book says of the phone; a car the server holds is
// that car's record however it is typed again, and no car is ever taken for another.

namespace {

const QString kMaybe = QStringLiteral("此成交可能已记录，提交时先核对");
const QString kChangeWaits = QStringLiteral("此成交已记录，修改尚未确认");
const QString kHeldUnnamed = QStringLiteral("此成交已记录，修改无法提交，核对后请放弃");
// Has to equal the date fillInDeal() types by default: rounds below fill in a deal without a date
// and then look for it under kDate.
const QString kDate = QStringLiteral("2026-12-01");

class DealFoundAmongItsBuyersDeals : public DealBuyerFixture {};

} // namespace

// Runs three buyers through two sequences, six rounds in all. Both sequences depend on the id
// handed over by the picker: the lost deal is looked up under it, whether the lead is in the book
// yet or not.
TEST_F(DealFoundAmongItsBuyersDeals, ABuyerPickedUnderEitherSegmentHasItsCarFoundByItsIdBeforeAndAfterTheBooksDownload) {
    enum class Then { CorrectedDate, SecondCarAfterADroppedFirst };
    const struct {
        const char* name;
        int segment;
        bool lead;
        bool inBook;
    } buyers[] = {
        {"a lead under 待联系, before the book's download", kLeadSegment, true, false},
        {"a lead under 待联系, after the book's download", kLeadSegment, true, true},
        {"a customer of the book under 我的客户", kBookSegment, false, true},
    };
    // Feeds the phone, name and VINs, so that no round meets a deal of an earlier one. Round 1
    // gives phone 13600000001 and the VINs LSVBUY00000001A01 and LSVBUY00000001B02.
    int number = 0;
    for (const auto& b : buyers) {
        for (const Then then : {Then::CorrectedDate, Then::SecondCarAfterADroppedFirst}) {
            ++number;
            SCOPED_TRACE(testing::Message() << b.name
                                            << (then == Then::CorrectedDate ? ": a correction after a lost answer"
                                                                            : ": a second car after a dropped first"));
            const QString phone = QStringLiteral("136000%1").arg(number, 5, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("买家%1").arg(number);
            const FakeCustomer whose = b.lead ? addLead(name, phone, b.inBook) : buyer;
            // The book's segment opens once the book was downloaded.
            if (b.inBook) {
                UserInfo::setLastUpdateTime(1700000000000);
            } else {
                UserInfo::resetLastUpdateTime();
            }
            // The letter after %1 matters: Qt reads up to two digits as the marker's number, so a
            // digit there would change which marker it is.
            const QString first = QStringLiteral("LSVBUY000000%1A01").arg(number, 2, 10, QLatin1Char('0'));
            const QString second = QStringLiteral("LSVBUY000000%1B02").arg(number, 2, 10, QLatin1Char('0'));
            open();
            ASSERT_NO_FATAL_FAILURE(pickBuyer(whose.name, b.segment));
            EXPECT_EQ(form->customerId(), whose.id) << "the picker hands over the buyer's id";
            fillInCar(first);
            server.clearReceivedRequests();
            alerts->shown.clear();

            if (then == Then::CorrectedDate) {
                // The argument says whether the server stores the deal before the answer is lost.
                // True here, so storedCar() must find a record, whose id the change is compared
                // with.
                ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
                const std::optional<FakeDeal> recorded = storedCar(first);
                ASSERT_TRUE(recorded);
                form->setDealDate(QStringLiteral("2026-11-30"));
                form->customTableView()->reloadData();
                EXPECT_EQ(submit(), QStringLiteral("success"));
                EXPECT_TRUE(alerts->shown.isEmpty()) << "no alert: the salesperson's own correction";
                EXPECT_EQ(sends(), 2) << "the first send, then its change";
                const std::optional<FakeRequest> change = server.lastRequest(kDealPath);
                ASSERT_TRUE(change);
                EXPECT_EQ(change->integerParam("id"), recorded->id) << "a change of its record";
                EXPECT_EQ(change->integerParam("traceid"), recorded->id) << "naming its timeline entry";
                const std::optional<FakeDeal> now = storedCar(first);
                ASSERT_TRUE(now) << "the car is on the server once";
                EXPECT_EQ(now->dealDate, QStringLiteral("2026-11-30")) << "as last typed";
            } else {
                ASSERT_NO_FATAL_FAILURE(loseTheAnswer(false));
                // pushForm() points form and host at the customer's page; without these copies the
                // quick form, which still holds the first car, could not be reached again.
                ClinchDealViewController* quick = form;
                DealFormHost* quickHost = host;
                ASSERT_NO_FATAL_FAILURE(pushForm());
                fillInDeal(second, &whose);
                EXPECT_EQ(submit(), QStringLiteral("success"));
                backToQuickForm(quickHost, quick);
                EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));
                // The look-up can now meet the second car under the same buyer, with the same
                // model and date. That must not settle the first, which therefore goes again.
                EXPECT_EQ(submit(), QStringLiteral("success"));
                EXPECT_TRUE(storedCar(first)) << "the first car is never taken for the second";
                EXPECT_TRUE(storedCar(second));
                EXPECT_EQ(sends(), 3);
            }
            EXPECT_EQ(keptCount(), 0);
            clearPrompts();
        }
    }
}

// Here the customer's deals cannot be reached by id: either the id is 0 and the book is empty, or
// the server no longer lists the buyer. The second car is the trap, as it has the buyer, model and
// date of the first and differs in the VIN.
TEST_F(DealFoundAmongItsBuyersDeals, ABuyerTheServerListsNowhereLosesNoCarToASecondOfTheSameModelAndDate) {
    const struct {
        const char* name;
        bool firstStored;
        bool unlisted; // the server stopped listing the buyer; else the device never knew their id
        int stored;    // deals of the first car in the end
    } cases[] = {
        {"no id known, the first stored", true, false, 1},
        {"no id known, the first never stored", false, false, 1},
        {"the buyer unlisted since, the first never stored", false, true, 1},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const QString first = QStringLiteral("LSVNOW000000%1A01").arg(number, 2, 10, QLatin1Char('0'));
        const QString second = QStringLiteral("LSVNOW000000%1B02").arg(number, 2, 10, QLatin1Char('0'));
        const FakeCustomer whose = c.unlisted ? stranger : other;
        open();
        fillInDeal(first, &whose);
        // The id is removed after the form is filled in with the customer, and the book is emptied
        // so that it cannot supply the id either.
        if (!c.unlisted) {
            form->setCustomerId(0);
            ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->clearCustomer());
        }
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(c.firstStored));
        if (c.unlisted) {
            unlistOnServer(stranger);
        }
        ClinchDealViewController* quick = form;
        DealFormHost* quickHost = host;
        ASSERT_NO_FATAL_FAILURE(pushForm());
        fillInDeal(second, &whose);
        if (!c.unlisted) {
            form->setCustomerId(0);
        }
        EXPECT_EQ(submit(), QStringLiteral("success"));
        backToQuickForm(quickHost, quick);
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(first), c.stored) << "the first car is never taken for the second";
        EXPECT_EQ(storedWithVin(second), 1);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// The book contradicts the deal on purpose: looked up by phone, the buyer's number leads to the
// other customer. The car is found if the id carried by the form decides, not the phone.
TEST_F(DealFoundAmongItsBuyersDeals, AStoredCarIsFoundWhereTheBookGivesItsPhoneToAnotherCustomer) {
    // The phone moved: the book still gives it to another customer, while the buyer has it now.
    CustomerBookEntity stale;
    stale.cid = other.id;
    stale.name = other.name;
    stale.phone = buyer.phone;
    CustomerBookEntity moved;
    moved.cid = buyer.id;
    moved.name = buyer.name;
    moved.phone = QStringLiteral("13000000001");
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({stale, moved}));
    const struct {
        const char* name;
        QString date; // typed after the lost answer
        int sent;     // requests carrying the car in all
    } cases[] = {
        {"as it was sent", kDate, 1},
        {"its date corrected", QStringLiteral("2026-11-30"), 2},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVPHONE00000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        fillInDeal(vin);
        server.clearReceivedRequests();
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
        // In the first round this sets the date the deal already has, so the form still matches
        // the record and nothing needs sending.
        form->setDealDate(c.date);
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(sends(), c.sent);
        const std::optional<FakeDeal> recorded = storedCar(vin);
        ASSERT_TRUE(recorded) << "the car is on the server once";
        EXPECT_EQ(recorded->dealDate, c.date);
        EXPECT_EQ(recorded->customerId, buyer.id);
        clearPrompts();
    }
}

// Types a VIN the server already holds as if it were new, in five rounds. Whatever went before,
// the outcome has to be the same: a change of the existing record, one alert saying so, and
// nothing kept.
TEST_F(DealFoundAmongItsBuyersDeals, ARecordedCarTypedAgainChangesItsRecordOnEitherFormFromAnotherDeviceAndAfterADiscard) {
    enum class Recorded { HereOnTheQuickForm, ElsewhereOnAnotherDevice, HereThenACorrectionLostAndDiscarded };
    const struct {
        const char* name;
        Recorded recorded;
        bool onThePage; // typed again on the customer's 上传车架号
        std::optional<FakeFault> correction; // the discarded correction's fault
    } cases[] = {
        {"recorded here, typed again on the quick form", Recorded::HereOnTheQuickForm, false, std::nullopt},
        {"recorded here, typed again on 上传车架号", Recorded::HereOnTheQuickForm, true, std::nullopt},
        {"recorded on another device, typed here", Recorded::ElsewhereOnAnotherDevice, false, std::nullopt},
        {"a correction dropped, discarded, typed again", Recorded::HereThenACorrectionLostAndDiscarded, false,
         FakeFault::dropConnection()},
        {"a correction stored unanswered, discarded, typed again", Recorded::HereThenACorrectionLostAndDiscarded,
         false, FakeFault::actThenDrop()},
    };
    // Differs from both the default date and the correction's 2026-11-29, so the date on the
    // server tells which of the three writes came last.
    const QString again = QStringLiteral("2026-11-28");
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAGAIN00000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        open();
        if (c.recorded == Recorded::ElsewhereOnAnotherDevice) {
            storeElsewhere(buyer, vin, -60 * 60 * 1000);
        } else {
            fillInDeal(vin);
            ASSERT_EQ(submit(), QStringLiteral("success"));
        }
        if (c.correction) {
            fillInDeal(vin, nullptr, QStringLiteral("2026-11-29"));
            server.setFault(kDealPath, c.correction->only(1));
            ASSERT_EQ(submit(), failedWith(kNetworkText));
            server.clearFaults();
            // The line stays hidden while the outcome's prompt is up, so the clock has to pass the
            // prompt's time first.
            Clock::advance(ClinchDealViewController::kResultPromptSeconds);
            ASSERT_TRUE(waitFor([&] { return noticeShows(kChangeWaits); }));
            // The alert that 放弃 opens is appended, so the count before the tap is its index; its
            // button 1 confirms the discard.
            const qsizetype asked = alerts->shown.size();
            Finger::tap(form->keptNotice()->discardButton());
            ASSERT_EQ(alerts->shown.size(), asked + 1) << "放弃 asks first";
            alerts->tap(asked, 1);
            ASSERT_TRUE(waitFor([&] { return keptCount() == 0 && form->customerName().isEmpty(); }));
        }
        if (c.onThePage) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
        }
        // Read before the car is typed again, so the id is that of the record already there. 0
        // would mean that no deal has this VIN.
        const qint64 record = server.withData([vin](FakeData& data) {
            for (const FakeDeal& deal : data.deals) {
                if (deal.vin == vin)
                    return deal.id;
            }
            return qint64(0);
        });
        fillInDeal(vin, nullptr, again);
        server.clearReceivedRequests();
        alerts->shown.clear();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "one VIN, one deal";
        EXPECT_EQ(stored(buyer.phone, vin, again), 1) << "as last typed";
        for (const FakeRequest& request : server.receivedRequests(kDealPath)) {
            EXPECT_EQ(request.integerParam("id"), record) << "a change of its record";
        }
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told the recorded deal changed";
        EXPECT_EQ(alerts->shown[0].alert.message,
                  DealUpload::kCarRecordChangedMessage.arg(vin) + QStringLiteral("。上传成功"));
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// An older record with the same VIN exists before the deal is sent, and the send itself never
// arrives. Finding the VIN is then no proof that the deal was stored: the record found still has
// to be changed until it shows the date and photo typed here.
TEST_F(DealFoundAmongItsBuyersDeals, AnOlderRecordOfTheCarIsMadeToShowTheDealAndNeverTakenForASendTheServerNeverStored) {
    const struct {
        const char* name;
        QString olderDate;
    } cases[] = {
        {"the older record on another date", QStringLiteral("2026-10-01")},
        {"the older record on the same date, without the photo", kDate},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVOLDER0000%1A01").arg(++number, 2, 10, QLatin1Char('0'));
        storeElsewhere(buyer, vin, -24 * 60 * 60 * 1000, c.olderDate);
        fillInDeal(vin);
        form->billImagePicked(billOf(Qt::blue));
        // The look-up before the send cannot read the customer's deals: the deal goes as new,
        // and that send never reaches the server.
        server.setFault(QStringLiteral("getclientinfocps"), FakeFault::notJson().only(1));
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(false));
        ASSERT_EQ(storedWithVin(vin), 1);

        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        const std::optional<FakeDeal> now = storedCar(vin);
        ASSERT_TRUE(now) << "the car is on the server once";
        EXPECT_EQ(now->dealDate, kDate) << "the new date reached it";
        // In the second round the dates agree, so the missing photo is what makes a change of the
        // older record necessary.
        EXPECT_FALSE(now->photoUrl.isEmpty()) << "and the photo";
        EXPECT_EQ(sends(), 1);
        clearPrompts();
    }
}

// The look-up succeeds and the change after it is refused for the session. What is kept then is a
// change of a known record, so the message must not leave open whether the deal was recorded.
TEST_F(DealFoundAmongItsBuyersDeals, AChangeOfARecordedCarMetByTheEndOfTheSessionSaysOnlyItsChangeWaits) {
    QStringList told;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, kInputKeptNotification,
                                                    [&](const Notification& note) { told << note.object.toString(); });
    const QString vin = QStringLiteral("LSVEXPCHG00000001");
    open();
    fillInDeal(vin);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
    form->setDealDate(QStringLiteral("2026-11-30"));
    // Set on the deal path, not on the look-up's, so the record is found first and the kept deal
    // can name it.
    server.setFault(kDealPath, FakeFault::sessionExpired().only(1));
    EXPECT_TRUE(submit().startsWith(QStringLiteral("fail")));
    EXPECT_EQ(told, QStringList{DealUpload::kChangeSessionEndedMessage}) << "the car is recorded, its change waits";
    const std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isChange());

    signInThroughServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_TRUE(waitFor([&] { return noticeShows(kChangeWaits); }));
    // mid(1) drops the line's first character, the 此 of kChangeWaits. The wait above makes sure
    // that there is a line to compare, since startsWith() holds for an empty text.
    EXPECT_TRUE(told.first().startsWith(noticeOf(form).mid(1))) << "the message and the line say the same";
    EXPECT_EQ(submit(), QStringLiteral("success"));
    const std::optional<FakeDeal> now = storedCar(vin);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->dealDate, QStringLiteral("2026-11-30"));
}

TEST_F(DealFoundAmongItsBuyersDeals, AfterALostAnswerTheCustomersFormAndTheQuickFormBothSayTheDealMayBeRecorded) {
    open();
    ClinchDealViewController* quick = form;
    DealFormHost* quickHost = host;
    ASSERT_NO_FATAL_FAILURE(pushForm());
    const QString vin = QStringLiteral("LSVPAGE0000000001");
    fillInDeal(vin);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
    EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); })) << "上传车架号 says what the app knows";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_upload_bill_maybe_recorded")).isEmpty());

    backToQuickForm(quickHost, quick);
    form->takeUpKeptDeal();
    EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); })) << "and so does the quick form";
}

// With neither an id nor a book entry the look-up can see that the car is recorded, but not under
// which record id. A changed date then has nowhere to go: the submit fails, the record keeps its
// old date and the line asks for a discard.
TEST_F(DealFoundAmongItsBuyersDeals, ACarTheHistoryShowsRecordedWithNoRecordToChangeSaysSoAndInvitesNoSubmit) {
    const QString vin = QStringLiteral("LSVUNNAMED0000001");
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->clearCustomer());
    open();
    fillInDeal(vin, &other);
    // Has to follow fillInDeal(), which is given the customer; with the id left in place the
    // look-up could reach the record and the change could go through.
    form->setCustomerId(0);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer(true));
    form->setDealDate(QStringLiteral("2026-11-30"));
    EXPECT_TRUE(submit().startsWith(QStringLiteral("fail")));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_TRUE(alerts->shown[0].alert.message.startsWith(QStringLiteral("此前提交的成交已记录")));
    Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    EXPECT_TRUE(waitFor([&] { return noticeShows(kHeldUnnamed); })) << "no line invites a 提交 that is refused";
    EXPECT_EQ(storedWithVin(vin), 1);
    EXPECT_EQ(stored(other.phone, vin, kDate), 1) << "the car stays as it was recorded";
}

// Follows one clock through two prompts in a queue. The line may appear once both are gone, so its
// wait is counted from when the outcome's prompt shows, not from when the send failed.
TEST_F(DealFoundAmongItsBuyersDeals, TheLineWaitsForTheOutcomesPromptHoweverLongThatWaitsBehindAnother) {
    open();
    fillInDeal(QStringLiteral("LSVWAIT0000000001"));
    // Another message shows for a while: the outcome's prompt queues behind it.
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, 10, QStringLiteral("别的消息"));
    server.setFault(kDealPath, FakeFault::actThenDrop().only(1));
    form->uploadDealInfoWithId(0, 0);
    ASSERT_TRUE(waitFor([&] { return !host->heard.isEmpty(); }));
    ASSERT_EQ(host->heard.last(), QStringLiteral("fail with prompt '别的消息'"));
    EXPECT_TRUE(noticeOf(form).isEmpty()) << "nothing under the prompts";
    Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    EXPECT_TRUE(noticeOf(form).isEmpty()) << "the outcome's prompt has not shown yet";
    // Together with the step above this makes 10, the time given to the first prompt; the
    // outcome's prompt then follows and needs its own kResultPromptSeconds.
    Clock::advance(10 - ClinchDealViewController::kResultPromptSeconds);
    ASSERT_TRUE(waitFor([&] { return promptText() == kNetworkText; }));
    EXPECT_TRUE(noticeOf(form).isEmpty()) << "one message at a time";
    Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    EXPECT_TRUE(waitFor([&] { return promptText().isEmpty() && noticeShows(kMaybe); })) << "then the line";
}
