#include "DealBuyerFixture.h"
#include "support/QtPrinters.h"

// A car sent from here is found for whoever it is typed: the device remembers every customer it
// sent the car for, so a recorded car typed again for another buyer changes its record to that
// buyer; a look-up that cannot be read never sends again a car the device sent, while a car it
// never sent still goes; and where only the deal history can tell, another car of the same buyer,
// model and date sent from here is taken for the entry only where its times allow it.

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
const QString kCustomerPath = QStringLiteral("getclientinfocps");
const QString kRecordPath = QStringLiteral("getdealinfo");

class DealFoundWhereverItWent : public DealBuyerFixture {
protected:
    // Time passes only as the test moves it: minutes and days between sends.
    void SetUp() override {
        DealBuyerFixture::SetUp();
        Clock::setNow(Clock::now());
    }

    // The deal of the car for `whose`, typed on the form showing: the buyer picked through the
    // real picker on the quick form, handed over by the page on 上传车架号.
    void typeDeal(const QString& vin, const FakeCustomer& whose, const QString& date = QStringLiteral("2026-12-01")) {
        if (form->customerChooseCell()) {
            ASSERT_NO_FATAL_FAILURE(pickBuyer(whose.name, kBookSegment));
            fillInCar(vin, date);
        } else {
            fillInDeal(vin, &whose, date);
        }
    }

    // Submits the form's deal and answers whether it was recorded; the prompt is let go.
    QString submitAndLetGo() {
        const QString heard = submit();
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        return heard;
    }

    // The ways a read of the server's records fails.
    struct ReadFailure {
        const char* what;
        FakeFault fault;
        bool held; // the read waits past every time-out
    };
    static QList<ReadFailure> readFailures() {
        return {
            {"HTTP 500", FakeFault::status(500), false},
            {"dropped", FakeFault::dropConnection(), false},
            {"not JSON", FakeFault::notJson(), false},
            {"an HTML page", FakeFault::wrongContentType(), false},
            {"held past its time-out", FakeFault::hold(), true},
        };
    }

    // Submits while every read of `path` fails as `failure` says; answers what the host heard.
    QString submitWhileReadsFail(const QString& path, const ReadFailure& failure) {
        server.setFault(path, failure.fault);
        clearPrompts();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        if (failure.held) {
            if (!waitFor([&] { return server.heldCount(path) > 0; }))
                return QStringLiteral("never held");
            Clock::advance(15);
        }
        const bool heard = waitFor([&] { return host->heard.size() > before; });
        server.clearFaults();
        server.dropHeld();
        return heard ? host->heard.last() : QStringLiteral("nothing heard");
    }

    void bookIsDownloaded() { UserInfo::setLastUpdateTime(1700000000000); }
};

} // namespace

TEST_F(DealFoundWhereverItWent, ARecordedCarTypedAgainForAnotherBuyerBecomesThatBuyersDealOnceAndSaysWhoseItWas) {
    bookIsDownloaded();
    const struct {
        const char* name;
        bool onThePage; // typed again on the customer's 上传车架号
        qint64 daysLater;
    } cases[] = {
        {"typed again on the quick form", false, 0},
        {"typed again on 上传车架号", true, 0},
        {"typed again twenty days later", false, 20},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVMOVE00000%1A01").arg(++number, 2, 10, QLatin1Char('0'));
        open();
        ASSERT_NO_FATAL_FAILURE(typeDeal(vin, buyer));
        ASSERT_EQ(submitAndLetGo(), QStringLiteral("success"));
        const qint64 record = storedDealId(server, vin);
        ASSERT_NE(record, 0);
        Clock::advance(double(c.daysLater * kDayMs) / 1000);
        if (c.onThePage) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
        }
        ASSERT_NO_FATAL_FAILURE(typeDeal(vin, other, QStringLiteral("2026-11-30")));
        server.clearReceivedRequests();
        alerts->shown.clear();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "one VIN, one deal";
        EXPECT_EQ(stored(other.phone, vin, QStringLiteral("2026-11-30")), 1) << "the buyer as last typed";
        const QList<FakeRequest> requests = server.receivedRequests(kDealPath);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].integerParam("id"), record) << "a change of its record";
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told whose the car was";
        EXPECT_EQ(alerts->shown[0].alert.message,
                  DealUpload::kCarRecordMovedMessage.arg(vin, buyer.name, other.name) + QStringLiteral("。上传成功"));
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(DealFoundWhereverItWent, ACarSentFromHereIsNeverSentAgainWhileItsLookUpCannotBeReadAndGoesOnceAsLastTypedAfter) {
    open();
    int number = 0;
    for (const QString& path : {kCustomerPath, kRecordPath}) {
        for (const ReadFailure& failure : readFailures()) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << ", " << failure.what);
            const QString vin = QStringLiteral("LSVFAIL00000%1A01").arg(++number, 2, 10, QLatin1Char('0'));
            fillInDeal(vin);
            ASSERT_EQ(submitAndLetGo(), QStringLiteral("success"));
            // Typed again, for another buyer or with another date: each is the car this device sent.
            const FakeCustomer& whose = number % 2 == 0 ? other : buyer;
            fillInDeal(vin, &whose, QStringLiteral("2026-11-29"));
            const qsizetype sentBefore = sends();
            EXPECT_EQ(submitWhileReadsFail(path, failure), failedWith(DealUpload::kUnconfirmedMessage));
            EXPECT_EQ(sends(), sentBefore) << "nothing goes";
            EXPECT_EQ(keptCount(), 1) << "the deal stays kept";
            Clock::advance(ClinchDealViewController::kResultPromptSeconds);
            EXPECT_EQ(submitAndLetGo(), QStringLiteral("success"));
            EXPECT_EQ(storedWithVin(vin), 1) << "one VIN, one deal";
            EXPECT_EQ(stored(whose.phone, vin, QStringLiteral("2026-11-29")), 1) << "as last typed";
            EXPECT_EQ(keptCount(), 0);
        }
    }
}

TEST_F(DealFoundWhereverItWent, ACarNeverSentGoesAsNewWhenItsLookUpCannotBeRead) {
    open();
    int number = 0;
    for (const QString& path : {kCustomerPath, kRecordPath}) {
        for (const ReadFailure& failure : readFailures()) {
            SCOPED_TRACE(testing::Message() << path.toStdString() << ", " << failure.what);
            // The buyer has a deal of another car, so that the record read is made.
            storeElsewhere(buyer, QStringLiteral("LSVOTHER000000%1B").arg(++number, 2, 10, QLatin1Char('0')),
                           -60 * 60 * 1000);
            const QString vin = QStringLiteral("LSVNEVER0000%1A01").arg(number, 2, 10, QLatin1Char('0'));
            fillInDeal(vin);
            EXPECT_EQ(submitWhileReadsFail(path, failure), QStringLiteral("success"));
            EXPECT_EQ(storedWithVin(vin), 1);
            EXPECT_EQ(keptCount(), 0);
            Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        }
    }
}

// The buyer is listed nowhere the device can read (it never knew their id): only the deal history
// tells whether the first car's send, whose answer was lost, was stored. Other cars of the same
// buyer, model and date sent from here around it are taken for its entry only where they can be.
TEST_F(DealFoundWhereverItWent, ABuyerListedNowhereHasItsCarFoundBesideOtherCarsOfTheSameModelAndDateSentFromHere) {
    enum class Others { SentBefore, TwoSentBefore, SentLongAfter, TwoSentAfterWithin, DroppedThenSentAgainAfter };
    const struct {
        const char* name;
        Others others;
        bool firstStored;
    } cases[] = {
        {"another car sent and answered before", Others::SentBefore, true},
        {"two other cars sent and answered before", Others::TwoSentBefore, true},
        {"another car sent more than ten minutes after", Others::SentLongAfter, true},
        {"two other cars sent within the ten minutes after", Others::TwoSentAfterWithin, true},
        {"another car dropped then sent again, within the ten minutes", Others::DroppedThenSentAgainAfter, true},
        {"two other cars sent within the ten minutes after, the first never stored", Others::TwoSentAfterWithin,
         false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const QString first = QStringLiteral("LSVALIKE0000%1A01").arg(number, 2, 10, QLatin1Char('0'));
        const auto otherCar = [number](int which) {
            return QStringLiteral("LSVALIKE0000%1B0%2").arg(number, 2, 10, QLatin1Char('0')).arg(which);
        };
        // Each case its own date, so that no earlier case's cars are alike.
        const QString date = QStringLiteral("2026-11-%1").arg(number, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->clearCustomer());
        const auto sendOther = [&](int which, std::optional<FakeFault> fault = std::nullopt) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
            fillInDeal(otherCar(which), &other, date);
            form->setCustomerId(0);
            if (fault) {
                server.setFault(kDealPath, fault->only(1));
                ASSERT_EQ(submitAndLetGo(), failedWith(kNetworkText));
                server.clearFaults();
            }
            ASSERT_EQ(submitAndLetGo(), QStringLiteral("success"));
            stack->popViewControllerAnimated(false);
            window.layoutIfNeeded();
        };
        open();
        DealFormHost* quickHost = host;
        ClinchDealViewController* quick = form;
        if (c.others == Others::SentBefore || c.others == Others::TwoSentBefore) {
            ASSERT_NO_FATAL_FAILURE(sendOther(1));
            if (c.others == Others::TwoSentBefore) {
                ASSERT_NO_FATAL_FAILURE(sendOther(2));
            }
            Clock::advance(60);
        }
        host = quickHost;
        form = quick;
        fillInDeal(first, &other, date);
        form->setCustomerId(0);
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer(c.firstStored));
        if (c.others == Others::SentLongAfter) {
            Clock::advance(double(DealHistoryLookup::kLatestActMs) / 1000 + 3 * 60);
            ASSERT_NO_FATAL_FAILURE(sendOther(1));
        } else if (c.others == Others::TwoSentAfterWithin) {
            Clock::advance(60);
            ASSERT_NO_FATAL_FAILURE(sendOther(1));
            ASSERT_NO_FATAL_FAILURE(sendOther(2));
        } else if (c.others == Others::DroppedThenSentAgainAfter) {
            Clock::advance(60);
            ASSERT_NO_FATAL_FAILURE(sendOther(1, FakeFault::dropConnection()));
        }
        host = quickHost;
        form = quick;
        window.layoutIfNeeded();
        const qsizetype sentBefore = sends();
        EXPECT_EQ(submitAndLetGo(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(first), 1) << "the first car once";
        EXPECT_EQ(sends() - sentBefore, c.firstStored ? 0 : 1) << "sent again only where it was never stored";
        for (int which = 1; which <= 2; ++which) {
            EXPECT_LE(storedWithVin(otherCar(which)), 1);
        }
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// The device knows the photo on a record it stored itself: the same photo picked again is no
// change, another one goes as the change.
TEST_F(DealFoundWhereverItWent, ACarTypedAgainWithThePhotoThisDeviceSentIsNoChangeAndAnotherPhotoGoesAsTheChange) {
    const struct {
        const char* name;
        QColor photo;
        bool changes;
    } cases[] = {
        {"the same photo", Qt::red, false},
        {"another photo", Qt::blue, true},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVPHOTO0000%1A01").arg(++number, 2, 10, QLatin1Char('0'));
        fillInDeal(vin);
        form->billImagePicked(billOf(Qt::red));
        ASSERT_EQ(submitAndLetGo(), QStringLiteral("success"));
        const qint64 record = storedDealId(server, vin);
        Clock::advance(60);

        fillInDeal(vin);
        form->billImagePicked(billOf(c.photo));
        server.clearReceivedRequests();
        alerts->shown.clear();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        const QList<FakeRequest> requests = server.receivedRequests(kDealPath);
        ASSERT_EQ(requests.size(), c.changes ? 1 : 0);
        ASSERT_EQ(alerts->shown.size(), 1);
        if (c.changes) {
            EXPECT_EQ(requests[0].integerParam("id"), record);
            EXPECT_TRUE(looksLike(sentPhoto(requests[0]).pixelColor(300, 250), c.photo)) << "the photo chosen";
            EXPECT_EQ(alerts->shown[0].alert.message,
                      DealUpload::kCarRecordChangedMessage.arg(vin) + QStringLiteral("。上传成功"));
        } else {
            EXPECT_EQ(alerts->shown[0].alert.message, DealUpload::kCarRecordedAsTypedMessage.arg(vin));
        }
        EXPECT_EQ(storedWithVin(vin), 1);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// A record this device learnt is read as it is: moved since to a customer the device never sent the
// car for, it is still the car's.
TEST_F(DealFoundWhereverItWent, ACarWhoseRecordTheServerMovedToAnotherCustomerIsFoundThroughItsRecord) {
    const QString vin = QStringLiteral("LSVMOVED000000A01");
    open();
    fillInDeal(vin);
    ASSERT_EQ(submitAndLetGo(), QStringLiteral("success"));
    fillInDeal(vin, nullptr, QStringLiteral("2026-11-30"));
    ASSERT_EQ(submitAndLetGo(), QStringLiteral("success")) << "found, and its record learnt";
    const qint64 record = storedDealId(server, vin);
    server.withData([&](FakeData& data) {
        for (FakeDeal& deal : data.deals) {
            if (deal.vin == vin) {
                deal.customerId = stranger.id;
                deal.customerName = stranger.name;
                deal.customerPhone = stranger.phone;
            }
        }
        return 0;
    });

    fillInDeal(vin, &other, QStringLiteral("2026-11-29"));
    server.clearReceivedRequests();
    alerts->shown.clear();
    EXPECT_EQ(submit(), QStringLiteral("success"));
    EXPECT_EQ(storedWithVin(vin), 1) << "one VIN, one deal";
    EXPECT_EQ(stored(other.phone, vin, QStringLiteral("2026-11-29")), 1);
    const QList<FakeRequest> requests = server.receivedRequests(kDealPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].integerParam("id"), record);
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.message,
              DealUpload::kCarRecordMovedMessage.arg(vin, stranger.name, other.name) + QStringLiteral("。上传成功"));
}
