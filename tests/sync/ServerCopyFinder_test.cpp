#include "data/sync/ServerCopyFinder.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kSales = 1001;
constexpr qint64 kTime = 1433124000;

ContactDetailEntity copyOfCall(qint64 id, qint64 time, qint64 type = 1, qint64 sales = kSales) {
    ContactDetailEntity copy;
    copy.ID = id;
    copy.time = time;
    copy.type = type;
    copy.srcSalesID = sales;
    return copy;
}

ContactInfoData call(qint64 time, qint64 type = 1) {
    ContactInfoData record;
    record.sid = kSales;
    record.time = time;
    record.contacttype = type;
    return record;
}

TraceDetailEntity note(qint64 id, qint64 time, const QString& content, qint64 sales = kSales) {
    TraceDetailEntity made;
    made.ID = id;
    made.salesID = sales;
    made.time = time;
    made.content = content;
    return made;
}

// The server stores a record at the moment the upload reached it less the seconds the upload
// said had passed: from a second before the record's time to a time-out after it.
TEST(ServerCopyFinder, ACallIsFoundByTypeSalespersonAndTimeWhenNoOtherRecordAccountsForIt) {
    const qint64 later = ServerCopyFinder::kLaterSeconds;
    const struct {
        const char* name;
        QList<ContactDetailEntity> copies;
        QList<ContactInfoData> others;
        std::optional<qint64> found;
    } cases[] = {
        {"the same second", {copyOfCall(7, kTime)}, {}, 7},
        {"a second before", {copyOfCall(7, kTime - 1)}, {}, 7},
        {"a time-out after", {copyOfCall(7, kTime + later)}, {}, 7},
        {"too early", {copyOfCall(7, kTime - 2)}, {}, std::nullopt},
        {"too late", {copyOfCall(7, kTime + later + 1)}, {}, std::nullopt},
        {"an SMS", {copyOfCall(7, kTime, 2)}, {}, std::nullopt},
        {"another salesperson's", {copyOfCall(7, kTime, 1, 2002)}, {}, std::nullopt},
        {"the earliest of two", {copyOfCall(8, kTime + 3), copyOfCall(7, kTime)}, {}, 7},
        {"taken by a record the server confirmed",
         {copyOfCall(7, kTime + 2)},
         {call(kTime + 2)},
         std::nullopt},
        {"taken by an older unanswered record", {copyOfCall(7, kTime)}, {call(kTime - 5)}, std::nullopt},
        {"the one left over", {copyOfCall(7, kTime), copyOfCall(8, kTime + 1)}, {call(kTime - 5)}, 8},
        {"another's span misses it", {copyOfCall(7, kTime)}, {call(kTime + 5)}, 7},
        {"no copy", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetailEntity customer;
        customer.contactdetails = c.copies;
        EXPECT_EQ(ServerCopyFinder::contactCopy(customer, call(kTime), c.others), c.found);
    }
}

TEST(ServerCopyFinder, ANewNoteIsFoundByItsTextAndSalespersonWithTheServersId) {
    const QString text = QStringLiteral("周末到店");
    const struct {
        const char* name;
        QList<TraceDetailEntity> copies;
        QList<TraceDetailEntity> others;
        std::optional<qint64> found;
    } cases[] = {
        {"its copy", {note(31, kTime + 4, text)}, {}, 31},
        {"another text", {note(31, kTime, QStringLiteral("周末到店。"))}, {}, std::nullopt},
        {"another salesperson's", {note(31, kTime, text, 2002)}, {}, std::nullopt},
        {"out of its span", {note(31, kTime + ServerCopyFinder::kLaterSeconds + 1, text)}, {}, std::nullopt},
        {"taken by the same text written before",
         {note(31, kTime, text)},
         {note(-1, kTime - 3, text)},
         std::nullopt},
        {"two copies for two notes",
         {note(31, kTime - 3, text), note(32, kTime, text)},
         {note(-1, kTime - 3, text)},
         32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetailEntity customer;
        customer.clienttracedetails = c.copies;
        EXPECT_EQ(ServerCopyFinder::noteCopy(customer, note(-1, kTime, text), c.others), c.found);
    }
}

} // namespace
