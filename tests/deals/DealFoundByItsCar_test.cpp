/*
 * Settles deals whose answer was lost by looking up their VIN on a fake server, first among the
 * customer's deals and then in the record of a deal, or in the history where the buyer is not
 * listed. A submit that finds the car unchanged succeeds without a send, one that finds it changed
 * sends a change with the record's id, and one that finds nothing sends a new deal with id 0.
 * Faults set on a path break the send or the look-up at a chosen point. Tests with two forms hand
 * the fixture's form and host back to the quick form.
 */
#include "DealLostAnswerFixture.h"
#include "data/sync/SessionDraft.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

#include <cstdlib>

// After a lost answer a deal is looked for by its car among the customer's deals as the server
// keeps them: a car recorded is not sent again, a correction of it changes that record, and
// another car is simply another deal. Every form shows a kept deal as its row holds it.

namespace {

// The look-up's two requests; a fault on one of these paths stops the look-up while the send on
// kDealPath stays untouched.
inline const QString kCustomerPath = QStringLiteral("getclientinfocps");
inline const QString kRecordPath = QStringLiteral("getdealinfo");
const QString kMaybe = QStringLiteral("此成交可能已记录，提交时先核对");
const QString kOnItsWay = QStringLiteral("此成交正在提交");

using Type = ClinchDealTableViewType;
constexpr Type kQuick = ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord;

// Whether a pixel of a photo that went through JPEG is `color` (its channels within a few steps).
using DealFoundByItsCar = DealLostAnswerFixture;

} // namespace

// Loses the answer to a first send, changes one thing on the form and submits again. Four rounds
// find the record and must send a change of it, two find none and must send a new deal; either way
// two requests leave and one deal is stored.
TEST_F(DealFoundByItsCar, ACorrectionAfterALostAnswerChangesTheRecordOfTheCarOrGoesOnceWhereNoneWasStored) {
    // A photo is pressed the moment it is picked, before its JPEG is ready.
    enum class Correct { Date, Model, Customer, Photo };
    const struct {
        const char* name;
        Correct correct;
        bool stored; // the first send left the deal on the server
    } cases[] = {
        {"another date, stored", Correct::Date, true},
        {"another model, stored", Correct::Model, true},
        {"another customer, stored", Correct::Customer, true},
        {"another photo, stored", Correct::Photo, true},
        {"another date, never stored", Correct::Date, false},
        {"another photo, never stored", Correct::Photo, false},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVFIX0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        fillInDeal(vin);
        form->billImagePicked(billOf(Qt::red));
        server.clearReceivedRequests();
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(c.stored));
        const std::optional<FakeDeal> first = storedCar(vin);
        // Guards the reads below: first has a value exactly where the round says stored, so
        // first->id is read only then.
        ASSERT_EQ(first.has_value(), c.stored);

        // What the server must hold in the end. They start as the values of the first send, and
        // the switch alters the one corrected, so a change that loses another of these fields
        // fails too.
        QString phone = buyer.phone;
        QString date = QStringLiteral("2026-12-01");
        QString model = QStringLiteral("2015款 1.6L 手动舒适型");
        QColor photo = Qt::red;
        switch (c.correct) {
        case Correct::Date:
            date = QStringLiteral("2026-11-30");
            form->setDealDate(date);
            break;
        case Correct::Model:
            model = QStringLiteral("2016款 1.8T 自动豪华型");
            form->selectedBrandID(3, QStringLiteral("北辰汽车"), 301, QStringLiteral("北辰朔风"), 3012, model);
            break;
        case Correct::Customer:
            phone = other.phone;
            form->selectedCustomer(other.name, other.phone, other.id);
            break;
        case Correct::Photo:
            photo = Qt::blue;
            form->billImagePicked(billOf(photo));
            break;
        }
        form->customTableView()->reloadData();
        alerts->shown.clear();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_TRUE(alerts->shown.isEmpty()) << "no alert invites a second deal of the car";
        EXPECT_EQ(sends(), 2) << "the first send, then the correction once";
        const std::optional<FakeRequest> correction = server.lastRequest(kDealPath);
        ASSERT_TRUE(correction);
        EXPECT_EQ(correction->integerParam("id"), c.stored ? first->id : 0)
            << "a change of the record the server holds, or a new deal where it holds none";
        // The photo passes through JPEG, so the pixel is compared with a tolerance, not for
        // equality. Where the date was corrected the photo must still be red.
        EXPECT_TRUE(looksLike(sentPhoto(*correction).pixelColor(300, 250), photo)) << "the photo sent is the photo chosen";
        const std::optional<FakeDeal> now = storedCar(vin);
        ASSERT_TRUE(now) << "the car is on the server once";
        EXPECT_EQ(now->customerPhone, phone);
        EXPECT_EQ(now->dealDate, date);
        EXPECT_EQ(now->specName, model) << "as last typed";
        EXPECT_EQ(keptCount(), 0);
        EXPECT_TRUE(vinField()->text().isEmpty());
        clearPrompts();
    }
}

// A new VIN on a kept deal does not rename the recorded car. One submit does two things: it finds
// the first VIN recorded and lets it go, then sends the typed VIN as a deal of its own.
TEST_F(DealFoundByItsCar, AVinTypedAfterTheSendIsAnotherCarWhichGoesOnceWhileTheRecordedOneStays) {
    open();
    const QString vin = QStringLiteral("LSVNEWVIN00000001");
    const QString typed = QStringLiteral("LSVNEWVIN00000002");
    fillInDeal(vin);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer());
    ASSERT_NO_FATAL_FAILURE(retypeKeptVin(typed));

    server.clearReceivedRequests();
    alerts->shown.clear();
    EXPECT_EQ(submit(), QStringLiteral("success"));
    ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told of the recorded car";
    EXPECT_EQ(alerts->shown[0].alert.message,
              QStringLiteral("车架号%1的成交此前已记录，车架号%2另作一笔成交提交。上传成功").arg(vin, typed));
    EXPECT_EQ(sends(), 1);
    ASSERT_TRUE(server.lastRequest(kDealPath));
    EXPECT_EQ(server.lastRequest(kDealPath)->integerParam("id"), 0) << "a deal of its own";
    EXPECT_TRUE(storedCar(vin)) << "the recorded car stays, once";
    EXPECT_TRUE(storedCar(typed)) << "the new car goes once";
    EXPECT_EQ(keptCount(), 0);
}

// Two cars agree in customer, model and date, and the first is changed after its answer was lost.
// Sending the second must leave the first kept, and the first must later change its own record,
// even after the form was opened anew.
TEST_F(DealFoundByItsCar, AChangedFirstCarAndASecondCarOfTheSameCustomerModelAndDateAreEachOnTheServerOnceAsLastTyped) {
    enum class Between { Nothing, AppClosed, SessionRefused };
    const struct {
        const char* name;
        Between between; // after the first car's answer is lost
    } cases[] = {
        {"in one session", Between::Nothing},
        {"the app closed between", Between::AppClosed},
        {"the session refused between", Between::SessionRefused},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The increment belongs to the first VIN alone; the second reuses the value, so round 1
        // pairs LSVTWIN00000001A1 with LSVTWIN00000001B2.
        const QString first = QStringLiteral("LSVTWIN000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        const QString second = QStringLiteral("LSVTWIN000000%1B2").arg(number, 2, 10, QLatin1Char('0'));
        open();
        fillInDeal(first);
        form->billImagePicked(billOf(Qt::red));
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer());
        if (c.between == Between::AppClosed) {
            ASSERT_NO_FATAL_FAILURE(reopen());
        }
        if (c.between == Between::SessionRefused) {
            // The refusal hits the look-up, before anything is decided about the first car, so the
            // deal stays kept and undecided through the sign-in.
            server.setFault(kCustomerPath, FakeFault::sessionExpired().only(1));
            ASSERT_TRUE(submit().startsWith(QStringLiteral("fail")));
            signInThroughServer();
            ASSERT_NO_FATAL_FAILURE(reopen());
        }
        // Its photo is picked again on the quick form, not sent yet.
        form->billImagePicked(billOf(Qt::blue));
        ClinchDealViewController* quick = form;
        DealFormHost* quickHost = host;

        // The second car goes from the customer's page: nothing holds it back, nothing settles the first.
        ASSERT_NO_FATAL_FAILURE(pushForm());
        fillInDeal(second);
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(sends(), 1);
        EXPECT_TRUE(storedCar(second));
        EXPECT_EQ(keptCount(), 1);
        stack->popViewControllerAnimated(false);
        // Popping the page does not touch the fixture's pointers, so they are set back by hand;
        // submit() and vinField() would otherwise still work on the popped page.
        host = quickHost;
        form = quick;
        EXPECT_EQ(vinField()->text(), first) << "the quick form keeps the first car as changed";
        EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); })) << "and says what the app knows";

        EXPECT_EQ(submit(), QStringLiteral("success"));
        const std::optional<FakeRequest> change = server.lastRequest(kDealPath);
        ASSERT_TRUE(change);
        const std::optional<FakeDeal> recorded = storedCar(first);
        ASSERT_TRUE(recorded) << "the first car is on the server once";
        EXPECT_EQ(change->integerParam("id"), recorded->id) << "its change goes to its record";
        EXPECT_TRUE(looksLike(sentPhoto(*change).pixelColor(300, 250), Qt::blue)) << "with the photo picked again";
        EXPECT_TRUE(storedCar(second)) << "the second car once";
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// Follows one kept deal while its send is held, goes unanswered and is settled by a second form.
// The line goes from kOnItsWay to kMaybe, and in neither state does a submit send the car again.
TEST_F(DealFoundByItsCar, EveryFormShowsAKeptDealAsItsRowHoldsItWhileItsSendIsOnItsWayAndAfter) {
    open();
    ClinchDealViewController* quick = form;
    DealFormHost* quickHost = host;
    const QString vin = QStringLiteral("LSVWAY00000000001");
    ASSERT_NO_FATAL_FAILURE(pushForm());
    fillInDeal(vin);
    server.setFault(kDealPath, FakeFault::hold().only(1));
    // Called directly because the answer is held: submit() hands back an outcome, and there is
    // none yet.
    form->uploadDealInfoWithId(0, 0);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kDealPath) == 1; }));

    // The quick form takes the deal up while its send is on its way from the customer's page.
    stack->popViewControllerAnimated(false);
    host = quickHost;
    form = quick;
    form->takeUpKeptDeal();
    ASSERT_TRUE(waitFor([&] { return vinField()->text() == vin; }));
    EXPECT_TRUE(waitFor([&] { return noticeShows(kOnItsWay); })) << "never 'not recorded' while it may be stored";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_kept_deal_on_its_way")).isEmpty());

    // 提交 here sends nothing more while the send is on its way.
    server.clearReceivedRequests();
    // While the send is out there is no telling whether the car is stored, so this submit is
    // turned down and the deal stays on the form.
    EXPECT_EQ(submit(), failedWith(DealUpload::kOnItsWayMessage));
    EXPECT_EQ(sends(), 0);
    Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    EXPECT_TRUE(waitFor([&] { return noticeShows(kOnItsWay); }));

    // The answer never comes (the page is gone, its send goes on): the line follows the row.
    Clock::advance(600);
    EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));
    server.dropHeld(kDealPath);

    EXPECT_EQ(submit(), QStringLiteral("success"));
    EXPECT_EQ(sends(), 0) << "found by its car, not sent again";
    EXPECT_TRUE(storedCar(vin));
    EXPECT_EQ(keptCount(), 0);
}

// The session ends inside the look-up, at a different request in each round. At that point the app
// cannot know whether the first send was stored, so the message must say maybe and the kept deal
// must stay marked as sent.
TEST_F(DealFoundByItsCar, ASessionRefusedWhileAMaybeRecordedDealIsLookedUpSaysItMayBeRecorded) {
    const struct {
        const char* name;
        QString path;
        bool bookHoldsTheBuyer; // else the history is read
    } cases[] = {
        {"the customer's deals refused", kCustomerPath, true},
        {"a deal's record refused", kRecordPath, true},
        {"the history refused, a buyer the server lists nowhere", kHistoryPath, false},
    };
    QStringList told;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, kInputKeptNotification,
                                                    [&](const Notification& note) { told << note.object.toString(); });
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVEXP0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        open();
        // The stranger's deal is sent while they are still listed and they are unlisted
        // afterwards, which makes the look-up read the history instead of the customer's deals.
        fillInDeal(vin, c.bookHoldsTheBuyer ? &buyer : &stranger);
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer());
        if (!c.bookHoldsTheBuyer) {
            unlistOnServer(stranger);
        }
        FakeFault refusal = FakeFault::sessionExpired().only(1);
        if (c.path == kRecordPath) {
            // The car's own record: the records are read side by side, and one of another car
            // refused while the car's is read would leave the car found.
            const std::optional<FakeDeal> stored = storedCar(vin);
            ASSERT_TRUE(stored);
            // contactid carries the id of the record asked for, so the refusal waits for the
            // request about this very car.
            refusal = refusal.whenParam(QStringLiteral("contactid"), QString::number(stored->id));
        }
        server.setFault(c.path, refusal);
        told.clear();
        EXPECT_TRUE(submit().startsWith(QStringLiteral("fail")));
        EXPECT_EQ(told, QStringList{DealUpload::kSessionEndedMaybeMessage}) << "never 'not uploaded'";
        std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
        ASSERT_TRUE(kept);
        EXPECT_TRUE(kept->sent) << "still marked: looked up at the next 提交";

        signInThroughServer();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));
        // Signing in alone settles nothing: the next submit runs the look-up again, finds the car
        // and sends nothing.
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(sends(), 0);
        EXPECT_TRUE(storedCar(vin));
        clearPrompts();
    }
}

// For a deal already sent once, a look-up that fails is not an answer that the car is missing.
// Taking it so would send a recorded car a second time, so the submit fails, nothing goes, and a
// second submit with the faults gone decides.
TEST_F(DealFoundByItsCar, TheServersRecordsThatCannotBeReadSendNothingAndTheNextSubmitReadsAgain) {
    const struct {
        const char* name;
        QString path;
        FakeFault fault;
        bool bookHoldsTheBuyer;
        bool stored;
    } cases[] = {
        {"the customer's deals dropped", kCustomerPath, FakeFault::dropConnection(), true, true},
        {"the customer's deals an error page", kCustomerPath, FakeFault::notJson(), true, false},
        {"the customer's deals refused", kCustomerPath, FakeFault::refusal(1, QStringLiteral("查询失败")), true, true},
        {"a deal's record dropped", kRecordPath, FakeFault::dropConnection(), true, true},
        {"a deal's record without its result", kRecordPath, FakeFault::missingResult(), true, true},
        {"the history dropped, a buyer the server lists nowhere", kHistoryPath, FakeFault::dropConnection(), false,
         true},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVUNR0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        // A deal of the customer stored before, so that a deal's record is read.
        storeElsewhere(c.bookHoldsTheBuyer ? buyer : stranger, QStringLiteral("LSVOLDER000000%1X").arg(number, 2, 10,
                                                                                                     QLatin1Char('0')));
        fillInDeal(vin, c.bookHoldsTheBuyer ? &buyer : &stranger);
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(c.stored));
        if (!c.bookHoldsTheBuyer) {
            unlistOnServer(stranger);
        }
        server.clearReceivedRequests();
        // Set without only(), so the path keeps failing until clearFaults(); a second try inside
        // the same submit would meet the fault as well.
        server.setFault(c.path, c.fault);
        EXPECT_EQ(submit(), failedWith(DealUpload::kUnconfirmedMessage)) << "the salesperson is told";
        server.clearFaults();
        EXPECT_EQ(sends(), 0) << "nothing is sent blindly";
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        EXPECT_TRUE(waitFor([&] { return noticeShows(kMaybe); }));

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(sends(), c.stored ? 0 : 1);
        EXPECT_TRUE(storedCar(vin));
        clearPrompts();
    }
}

// The same kept deal is open on two forms. When the page settles it the kept row goes, but the
// quick form has an unsent change that must not go with it; its submit then has to find the record
// by the car.
TEST_F(DealFoundByItsCar, ADealChangedOnOneFormStaysThereWhenTheOtherRecordsItsCarAndThenChangesThatRecord) {
    open();
    const QString vin = QStringLiteral("LSVTWOFORMS000001");
    fillInDeal(vin);
    ASSERT_NO_FATAL_FAILURE(loseTheAnswer());
    ClinchDealViewController* quick = form;
    DealFormHost* quickHost = host;
    // Changed on the quick form, not sent.
    quick->setDealDate(QStringLiteral("2026-11-28"));
    quick->customTableView()->reloadData();

    // The customer's page records the car as it first went: found, and it leaves the file.
    ASSERT_NO_FATAL_FAILURE(pushForm());
    fillInDeal(vin);
    server.clearReceivedRequests();
    EXPECT_EQ(submit(), QStringLiteral("success"));
    EXPECT_EQ(sends(), 0);
    EXPECT_EQ(keptCount(), 0);
    stack->popViewControllerAnimated(false);
    host = quickHost;
    form = quick;
    EXPECT_EQ(vinField()->text(), vin) << "the change stays on its form";
    EXPECT_EQ(dateText(), QStringLiteral("2026-11-28"));

    EXPECT_EQ(submit(), QStringLiteral("success"));
    const std::optional<FakeDeal> recorded = storedCar(vin);
    ASSERT_TRUE(recorded) << "the car once";
    ASSERT_TRUE(server.lastRequest(kDealPath));
    EXPECT_EQ(server.lastRequest(kDealPath)->integerParam("id"), recorded->id) << "as a change of its record";
    EXPECT_EQ(recorded->dealDate, QStringLiteral("2026-11-28"));
}

// A kept change already names its record. The same VIN typed as new must join it, carrying the
// record's id and the date typed last, or the car would get a second deal.
TEST_F(DealFoundByItsCar, ANewDealWithTheCarOfAKeptChangeGoesAsThatChange) {
    const QString vin = QStringLiteral("LSVCHANGE00000001");
    storeElsewhere(buyer, vin);
    const qint64 recordId = storedCar(vin)->id;
    KeptDeal change = keptDealOf(buyer, vin, QStringLiteral("2026-11-30"));
    // A record id here is what makes the kept deal a change; keep() below must return something
    // other than 0 for the row to count as written.
    change.dealId = recordId;
    ASSERT_NE(DBHelper::sharedInstance()->keptDealDB()->keep(change), 0);

    // The same car typed as a new deal on the customer's page.
    open();
    ASSERT_NO_FATAL_FAILURE(pushForm());
    fillInDeal(vin, &buyer, QStringLiteral("2026-11-29"));
    server.clearReceivedRequests();
    EXPECT_EQ(submit(), QStringLiteral("success"));
    ASSERT_TRUE(server.lastRequest(kDealPath));
    EXPECT_EQ(server.lastRequest(kDealPath)->integerParam("id"), recordId) << "the change it is";
    const std::optional<FakeDeal> recorded = storedCar(vin);
    ASSERT_TRUE(recorded) << "the car once";
    EXPECT_EQ(recorded->dealDate, QStringLiteral("2026-11-29")) << "as last typed";
    // The kept change is gone as well: left behind, its 2026-11-30 could later overwrite the date
    // typed last.
    EXPECT_EQ(keptCount(), 0);
}

// A kept photo comes back onto the form after a sign-in; a photo picked over it has to replace it
// in the kept row, though no submit has sent the new one.
TEST_F(DealFoundByItsCar, APhotoPickedOverAShownKeptDealIsWhatTheSessionsEndKeeps) {
    open();
    const QString vin = QStringLiteral("LSVREPICK00000001");
    fillInDeal(vin);
    form->billImagePicked(billOf(Qt::red));
    server.setFault(kDealPath, FakeFault::sessionExpired().only(1));
    ASSERT_TRUE(submit().startsWith(QStringLiteral("fail")));
    signInThroughServer();
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_TRUE(waitFor([&] { return !form->billImage().isNull(); }));

    form->billImagePicked(billOf(Qt::blue));
    SessionDraft::keepOpenScreens(false);
    const qint64 id = form->keptDealId();
    // The row is polled until its photo is no longer the encoded red one, as the new photo need
    // not be written when keepOpenScreens() returns. A row not found counts as not yet.
    ASSERT_TRUE(waitFor([&] {
        const std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(id);
        return kept && kept->photo != KeptDeal::encodedPhoto(billOf(Qt::red));
    })) << "the new photo is kept";
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_TRUE(waitFor([&] { return !form->billImage().isNull(); }));
    EXPECT_TRUE(looksLike(form->billImage().pixelColor(300, 250), Qt::blue));
}
