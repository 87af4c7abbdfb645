#include "data/store/DatabaseQueue.h"
#include "data/store/KeptDealDB.h"
#include "platform/foundation/Paths.h"
#include "support/WaitFor.h"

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

std::shared_ptr<DatabaseQueue> openFile() {
    return DatabaseQueue::open(QDir(Paths::home()).filePath(QStringLiteral("kept.db")));
}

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

QImage picture() {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(20, 30, 120, 60), Qt::darkBlue);
    painter.fillRect(QRect(150, 100, 90, 70), Qt::darkGreen);
    return image;
}

template <typename Result, typename Ask> std::optional<Result> answerOf(Ask ask) {
    QObject asker;
    std::optional<Result> answer;
    ask(&asker, [&](Result result) { answer = result; });
    if (!waitFor([&] { return answer.has_value(); })) {
        return std::nullopt;
    }
    return answer;
}

} // namespace

TEST(KeptDealDBTest, APhotoKeptAsPickedComesBackAsItWasAndOneGoneFromItsRowIsTold) {
    const auto queue = openFile();
    ASSERT_TRUE(KeptDealDB::createIn(*queue));
    const KeptDealDB file(queue);
    const struct {
        const char* name;
        QString photo;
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
            ASSERT_TRUE(queue->inDatabase([&](SQLite::Database& database) { database.exec(c.meanwhile); }));
        }
        const std::optional<KeptDeal> read = file.dealWithId(id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->photoGone, c.gone);
        if (!c.gone) {
            EXPECT_EQ(read->photo, c.photo);
            EXPECT_EQ(read->pickedPhoto.convertToFormat(QImage::Format_RGB32),
                      c.picked.isNull() ? QImage() : c.picked.convertToFormat(QImage::Format_RGB32));
        }
    }
}

TEST(KeptDealDBTest, ARowAnOlderBuildKeptWithAPhotoHadOne) {
    const auto queue = openFile();
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) {
        database.exec("create table KeptDealDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "customername text not null, customerphone text not null, vin text not null, "
                      "dealtime text not null, brandid integer not null, brandname text not null, "
                      "seriesid integer not null, seriesname text not null, specid integer not null, "
                      "specname text not null, photo text not null, countbefore integer)");
        database.exec("insert into KeptDealDB values (1, '李娜', '13912345678', 'LSVKE9T2M5N638502', '2026-12-01', "
                      "3, '', 301, '', 3011, '', 'anBlZw==', null)");
        database.exec("insert into KeptDealDB values (2, '李娜', '13912345678', 'LSVKE9T2M5N638503', '2026-12-01', "
                      "3, '', 301, '', 3011, '', '', null)");
    }));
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
        KeptDeal deal = dealOf(QStringLiteral("LSVKE9T2M5N63851%1").arg(++number));
        deal.photo = QStringLiteral("anBlZw==");
        if (c.maybeStored) {
            deal.sent = deal.asSent(7);
        }
        deal.id = file.keep(deal);
        ASSERT_NE(deal.id, 0);
        ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { file.discard(deal.id, asker, done); }), true);

        const std::optional<KeptDeal> row = file.dealWithId(deal.id);
        EXPECT_EQ(row.has_value(), c.maybeStored);
        EXPECT_EQ(answerOf<qint64>([&](QObject* asker, auto done) { file.count(asker, done); }), 0)
            << "counted nowhere";
        const std::optional<KeptDealDB::MaybeDeal> newest =
            answerOf<KeptDealDB::MaybeDeal>([&](QObject* asker, auto done) { file.newest(asker, done); });
        ASSERT_TRUE(newest);
        EXPECT_FALSE(newest->has_value()) << "shown nowhere";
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
