#include "DealLostAnswerFixture.h"

#include <QUrl>

// A car the server holds in an older record is that record, whatever photo the record carries: the
// deal typed again with another photo goes as a change of it, and the photo picked is the one the
// record shows afterwards. A change names the record by its own id and its timeline entry by the
// id the customer's data lists it under, where the two differ.

namespace {

const QString kDate = QStringLiteral("2026-12-01");
constexpr qint64 kHourMs = 60 * 60 * 1000;

class DealRecordChanged : public DealLostAnswerFixture {
protected:
    // The buyer's car recorded an hour ago by another device, as the pickers leave the deal on
    // this one (model and date), with a red bill photo of its own; answers the record's id.
    qint64 recordElsewhereWithPhoto(const QString& vin) {
        storeElsewhere(buyer, vin, -kHourMs);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        billOf(Qt::red).save(&buffer, "JPEG");
        const QString base = server.baseUrl();
        return server.withData([&](FakeData& data) {
            for (FakeDeal& deal : data.deals) {
                if (deal.vin != vin)
                    continue;
                deal.brandId = 3;
                deal.brandName = QStringLiteral("北辰汽车");
                deal.seriesId = 301;
                deal.specId = 3011;
                const QString path = QStringLiteral("/bills/elsewhere-%1.jpg").arg(deal.id);
                data.pictures.insert(path, jpeg);
                deal.photoUrl = base + path;
                return deal.id;
            }
            return qint64(0);
        });
    }

    // The bill the server shows at the record's photo address.
    QImage photoShownBy(const FakeDeal& deal) {
        const QString path = QUrl(deal.photoUrl).path();
        const QByteArray jpeg = server.withData([&](FakeData& data) { return data.pictures.value(path); });
        return QImage::fromData(jpeg, "JPEG");
    }
};

} // namespace

TEST_F(DealRecordChanged, ACarTypedAgainWithAnotherPhotoChangesItsOlderRecordAndThePhotoPickedReachesIt) {
    const struct {
        const char* name;
        bool elsewhere; // recorded by another device, else by this one's earlier send
        bool onThePage; // typed again on the customer's 上传车架号, else on the quick form
    } cases[] = {
        {"another device's record, typed again on the quick form", true, false},
        {"another device's record, typed again on 上传车架号", true, true},
        {"this device's earlier send, typed again on the quick form", false, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVPHOTO00000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        open();
        if (c.elsewhere) {
            ASSERT_NE(recordElsewhereWithPhoto(vin), 0);
        } else {
            fillInDeal(vin);
            form->billImagePicked(billOf(Qt::red));
            ASSERT_EQ(submit(), QStringLiteral("success"));
            clearPrompts();
        }
        const std::optional<FakeDeal> older = storedCar(vin);
        ASSERT_TRUE(older);
        ASSERT_FALSE(older->photoUrl.isEmpty()) << "the older record carries its own photo";
        if (c.onThePage) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
        }

        fillInDeal(vin);
        form->billImagePicked(billOf(Qt::blue));
        server.clearReceivedRequests();
        alerts->shown.clear();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        ASSERT_EQ(sends(), 1) << "the deal goes, as the photo the record shows is not the one picked";
        const std::optional<FakeRequest> change = server.lastRequest(kDealPath);
        EXPECT_EQ(change->integerParam("id"), older->id) << "a change of the older record";
        EXPECT_TRUE(looksLike(sentPhoto(*change).pixelColor(300, 250), Qt::blue)) << "carrying the photo picked";
        const std::optional<FakeDeal> now = storedCar(vin);
        ASSERT_TRUE(now) << "the car is on the server once";
        EXPECT_TRUE(looksLike(photoShownBy(*now).pixelColor(300, 250), Qt::blue)) << "the record shows the photo picked";
        ASSERT_EQ(alerts->shown.size(), 1);
        EXPECT_EQ(alerts->shown[0].alert.message,
                  DealUpload::kCarRecordChangedMessage.arg(vin) + QStringLiteral("。上传成功"));
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(DealRecordChanged, AChangeNamesTheRecordByItsOwnIdAndItsTimelineEntryByTheIdItIsListedUnder) {
    const struct {
        const char* name;
        bool lostFirst; // a first send went as new, unlooked-up, and never reached the server
    } cases[] = {
        {"found before the first send", false},
        {"found after a first send that never reached the server", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVOWNID00000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        storeElsewhere(buyer, vin, -kHourMs, QStringLiteral("2026-10-01"));
        const QPair<qint64, qint64> ids = server.withData([&](FakeData& data) {
            for (FakeDeal& deal : data.deals) {
                if (deal.vin == vin) {
                    deal.recordId = data.nextId();
                    return qMakePair(deal.id, deal.recordId);
                }
            }
            return qMakePair(qint64(0), qint64(0));
        });
        const auto [listed, own] = ids;
        ASSERT_NE(own, 0);
        open();
        fillInDeal(vin);
        if (c.lostFirst) {
            server.setFault(QStringLiteral("getclientinfocps"), FakeFault::notJson().only(1));
            ASSERT_NO_FATAL_FAILURE(loseTheAnswer(false));
        }
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        ASSERT_EQ(sends(), 1);
        const std::optional<FakeRequest> change = server.lastRequest(kDealPath);
        EXPECT_EQ(change->integerParam("id"), own) << "the record's own id";
        EXPECT_EQ(change->integerParam("traceid"), listed) << "the id the customer's data lists it under";
        const std::optional<FakeDeal> now = storedCar(vin);
        ASSERT_TRUE(now) << "the car is on the server once";
        EXPECT_EQ(now->dealDate, kDate) << "as typed";
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}
