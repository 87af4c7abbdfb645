/*
 * Checks how a customer's orders, contacts, follow-ups, deals and queued records become one
 * timeline with a line before each day. Test input goes into a CustomerDetailEntity, through a
 * JSON reply or straight into its fields. Then mergeDetails fills mergedDetails with the records
 * in time order, and insertData builds mergedDetailsHadData from them with the date lines added.
 * The results are turned into short strings such as "day 2024-03-09" and compared as lists. Days
 * depend on the process-wide zone of Clock, so tests that look at days set it before they merge.
 */
#include "TimelineDescription.h"
#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "detail/CustomerDetailEntity.h"
#include "platform/foundation/Clock.h"
#include "support/QtPrinters.h"
#include "util/Utility_Time.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// One record of a merge case: which list or queue it comes from, its id (the queue row for a
// queued record) and its wall-clock time in the device's time zone.
enum class From { Order, Contact, Trace, Deal, QueuedTrace, QueuedContact };

struct Entry {
    From from;
    qint64 id;
    const char* at; // "yyyy-MM-dd HH:mm:ss"
};

// The expected timeline is written as the lines that describeQueued gives, date lines included. It
// must hold in each zone the case runs in, since the records' times are wall-clock times.
struct MergeCase {
    const char* name;
    QList<Entry> records;
    QStringList timeline;
};

// Cases print as their names.
void PrintTo(const MergeCase& mergeCase, std::ostream* out) { *out << mergeCase.name; }

// Put in the reply and in the queued records alike, so that all records of a case belong to one
// customer.
const qint64 kCid = 42;

qint64 secondsAt(const char* text, const QTimeZone& zone) {
    const QDateTime local =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // fromString yields a time in the host's zone, so only its date and time of day are kept and
    // read again in the wanted zone. "2024-03-10 00:00:00" gives 1710000000 for Asia/Shanghai and
    // 1710046800 for America/New_York.
    return QDateTime(local.date(), local.time(), zone).toSecsSinceEpoch();
}

// The server's reply holds a list only when the case has records of its kind; the queued
// records come as their tables hand them out.
struct MergeInput {
    CustomerDetailEntity detail;
    QList<TraceDetailEntity> queuedTraces;
    QList<ContactInfoData> queuedContacts;
};

// Server records go through CustomerDetailEntity::fromJson, so a merge case covers parsing too,
// while queued records are built directly as entities. Records keep the order of the case within
// their own list, which the case of equal times relies on.
MergeInput inputOf(const QList<Entry>& records, const QTimeZone& zone) {
    QJsonObject reply{{"cid", kCid}, {"name", QStringLiteral("张三")}};
    MergeInput input;
    const auto addTo = [&reply](const char* key, const QJsonObject& record) {
        // toArray hands out a copy, so the grown list has to be inserted again. A key not yet
        // present reads as an empty array, so the first record of a kind creates its list.
        QJsonArray list = reply.value(QLatin1String(key)).toArray();
        list.append(record);
        reply.insert(QLatin1String(key), list);
    };
    for (const Entry& entry : records) {
        const qint64 seconds = secondsAt(entry.at, zone);
        // The reply carries milliseconds, the entities hold seconds. Queued records below
        // therefore take seconds and the JSON records take ms.
        const qint64 ms = seconds * 1000;
        switch (entry.from) {
        case From::Order:
            addTo("orderdetail", {{"id", entry.id}, {"time", ms}, {"type", 1}});
            break;
        case From::Contact:
            addTo("contactdetail", {{"id", entry.id}, {"time", ms}, {"type", 1}});
            break;
        case From::Trace:
            addTo("clienttracedetail", {{"id", entry.id}, {"time", ms}, {"salesid", 77}});
            break;
        case From::Deal:
            // A deal's time stands under "uploadtime", unlike the other three lists, which use
            // "time".
            addTo("turnoverdetail", {{"id", entry.id}, {"uploadtime", ms}});
            break;
        case From::QueuedTrace: {
            TraceDetailEntity note;
            note.customerID = kCid;
            note.time = seconds;
            note.noUploaded = true;
            // The row is the only identity this note gets, and describeQueued prints it.
            // noUploaded is what tells the note from a follow-up of the server, as both have the
            // same type.
            note.queueRowID = entry.id;
            input.queuedTraces.append(note);
            break;
        }
        case From::QueuedContact: {
            ContactInfoData contact;
            contact.ID = entry.id;
            contact.cid = kCid;
            // Both time fields get the same value, so the expected place does not depend on which
            // of them is read.
            contact.time = seconds;
            contact.contacttime = seconds;
            contact.contacttype = 1;
            contact.noUploaded = true;
            input.queuedContacts.append(contact);
            break;
        }
        }
    }
    const auto detail = CustomerDetailEntity::fromJson(reply);
    // An ASSERT cannot be used in a function that returns a value. A failed parse is recorded here
    // and the test goes on with an empty detail instead of reading an empty optional.
    EXPECT_TRUE(detail.has_value());
    input.detail = detail.value_or(CustomerDetailEntity());
    return input;
}

// Names queued records by their queue row and leaves the rest to describe. A follow-up needs the
// noUploaded check, but for a contact the type is enough, because server contacts are held as
// another type. A missing row prints as -1, so it shows up as a mismatch.
QString describeQueued(const DetailRecord& record) {
    if (const auto trace = record.as<TraceDetailEntity>(); trace && trace->noUploaded) {
        return QStringLiteral("queued trace row %1").arg(trace->queueRowID.value_or(-1));
    }
    if (const auto contact = record.as<ContactInfoData>()) {
        return QStringLiteral("queued contact row %1").arg(contact->ID.value_or(-1));
    }
    return describe(record);
}

// Reads mergedDetailsHadData, the list with date lines, so it gives nothing useful before
// insertData has run.
QStringList timelineOf(const CustomerDetailEntity& detail) {
    QStringList lines;
    for (const DetailRecord& record : detail.mergedDetailsHadData) {
        lines.append(describeQueued(record));
    }
    return lines;
}

// Records are mostly listed out of order so that the merge has to sort them. With equal times the
// expected order is orders, contacts, follow-ups, deals, queued follow-ups, queued contacts; order
// 5 stays before order 1 because the list's order counts, not the id. The large values, such as
// 3000000000 and times in 2040, do not fit a signed 32-bit integer.
const MergeCase kCases[] = {
    {"AFollowUpAtTheDaysLastSecondAndAContactAtMidnightGetTwoHeaders",
     {{From::Contact, 2, "2024-03-10 00:00:00"}, {From::Trace, 1, "2024-03-09 23:59:59"}},
     {"day 2024-03-09", "trace 1", "day 2024-03-10", "contact 2"}},
    {"AnOrderAQueuedContactAndADealOfOneDayShareOneHeaderInTimeOrder",
     {{From::Deal, 3, "2024-05-01 18:00:00"},
      {From::Order, 1, "2024-05-01 09:30:00"},
      {From::QueuedContact, 7, "2024-05-01 12:00:00"},
      {From::Order, 2, "2024-04-30 20:00:00"}},
     {"day 2024-04-30", "order 2", "day 2024-05-01", "order 1", "queued contact row 7", "deal 3"}},
    {"EqualTimesKeepTheOrderOfTheListsThenTheQueues",
     {{From::QueuedContact, 9, "2024-06-01 08:00:00"},
      {From::QueuedTrace, 8, "2024-06-01 08:00:00"},
      {From::Deal, 6, "2024-06-01 08:00:00"},
      {From::Trace, 4, "2024-06-01 08:00:00"},
      {From::Contact, 3, "2024-06-01 08:00:00"},
      {From::Order, 5, "2024-06-01 08:00:00"},
      {From::Order, 1, "2024-06-01 08:00:00"}},
     {"day 2024-06-01", "order 5", "order 1", "contact 3", "trace 4", "deal 6", "queued trace row 8",
      "queued contact row 9"}},
    {"TimesPast2038AndIdsBeyond32BitsKeepTheirPlace",
     {{From::Trace, 1099511627776, "2040-01-01 10:00:00"},
      {From::Order, 3000000000, "2039-12-31 10:00:00"},
      {From::Contact, 1, "2024-01-01 10:00:00"}},
     {"day 2024-01-01", "contact 1", "day 2039-12-31", "order 3000000000", "day 2040-01-01",
      "trace 1099511627776"}},
    {"AReplyWithoutListsMergesToTheQueuedRecords",
     {{From::QueuedTrace, 1, "2024-02-01 10:00:00"}, {From::QueuedContact, 2, "2024-02-01 09:00:00"}},
     {"day 2024-02-01", "queued contact row 2", "queued trace row 1"}},
    {"NoRecordsGiveAnEmptyTimeline", {}, {}},
};

// Pairs each of the six cases with both zones, which makes twelve tests.
class MergeTable : public testing::TestWithParam<std::tuple<MergeCase, const char*>> {};

TEST_P(MergeTable, GivesTheTimelineInTimeOrderWithADateLineBeforeEachDay) {
    const auto& [mergeCase, zoneName] = GetParam();
    const QTimeZone zone(zoneName);
    // The zone that turned the wall-clock times into seconds must also be the device's zone, or
    // records near midnight would fall on another day than the case expects.
    Clock::setTimeZone(zone);
    MergeInput input = inputOf(mergeCase.records, zone);

    input.detail.mergeDetails(input.queuedTraces, input.queuedContacts);
    input.detail.insertData();

    EXPECT_EQ(timelineOf(input.detail), mergeCase.timeline);
    // mergedDetails holds the records alone, so its size equals the input's even though the
    // timeline is longer by its date lines.
    EXPECT_EQ(input.detail.mergedDetails.size(), mergeCase.records.size());
}

INSTANTIATE_TEST_SUITE_P(CustomerDetailMerge, MergeTable,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values("Asia/Shanghai", "America/New_York")),
                         [](const auto& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // part up to the slash is dropped: "America/New_York" becomes
                             // "New_York".
                             const QString zone =
                                 QString::fromLatin1(std::get<1>(info.param)).section('/', 1);
                             return std::string(std::get<0>(info.param).name) + "_" + zone.toStdString();
                         });

// A stretch of a zone's calendar holding its clock changes: summer time at 02:00, changes at
// midnight (Santiago, whose 00:00 is skipped each September), the day Samoa skipped
// (2011-12-30), and a zone without changes.
struct ZoneStretch {
    const char* zone;
    const char* from; // UTC, ISO
    const char* to;
};

void PrintTo(const ZoneStretch& stretch, std::ostream* out) { *out << stretch.zone; }

class DateLinesAcrossClockChanges : public testing::TestWithParam<ZoneStretch> {
protected:
    // Runs even when an ASSERT ends the test early, so the zone set here does not stay on for
    // later tests.
    void TearDown() override { Clock::setTimeZone(std::nullopt); }
};

// Seeded records over the stretch, records on the hours around each clock change, one at time 0
// and two far off any calendar: a date line stands before the first record of each day, as the
// app writes a record's day, and nowhere else.
TEST_P(DateLinesAcrossClockChanges, StandWhereTheDayOfTheDeviceZoneTurns) {
    const ZoneStretch& stretch = GetParam();
    const QTimeZone zone(stretch.zone);
    // Stops when the host's time zone data lacks the zone, since the days computed below would
    // then mean nothing.
    ASSERT_TRUE(zone.isValid());
    Clock::setTimeZone(zone);
    const QDateTime from = QDateTime::fromString(QString::fromLatin1(stretch.from), Qt::ISODate);
    const QDateTime to = QDateTime::fromString(QString::fromLatin1(stretch.to), Qt::ISODate);
    QList<qint64> times{0, -1'000'000'000'000'000, 1'000'000'000'000'000};
    // The fixed seed gives the same times on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const qint64 span = from.secsTo(to);
    for (int i = 0; i < 3000; ++i) {
        times.append(from.toSecsSinceEpoch() + qint64(random.bounded(quint64(span))));
    }
    // The zones change by whole hours: a record on each hour of the day either side of a change
    // and one a second before it meet every midnight near the change.
    for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
        for (qint64 hour = -25; hour <= 25; ++hour) {
            // New York's change of 2024-03-10 is at 1710054000, which is 07:00 UTC. With hour at
            // -2 this gives 1710046800, local midnight, and the second before it is 23:59:59 of
            // March 9, so the pair straddles the turn of the day.
            const qint64 at = change.atUtc.toSecsSinceEpoch() + hour * 3600;
            times.append({at - 1, at});
        }
    }
    CustomerDetailEntity detail;
    for (qsizetype i = 0; i < times.size(); ++i) {
        OrderDetailEntity order;
        // The index serves as id, so each record has its own line in the output and a misplaced
        // date line can be located.
        order.ID = i;
        order.time = times.at(i);
        detail.orderdetails.append(order);
    }

    detail.mergeDetails({}, {});
    detail.insertData();

    // The expected lines are worked out from the merged records with the app's own day text, not
    // with QTimeZone. The order of mergedDetails is taken as given here; what is compared is where
    // the date lines stand.
    QStringList expected;
    QString lastDay;
    for (const DetailRecord& record : detail.mergedDetails) {
        const QString day = Utility_Time::getyyyy_MM_dd(double(record.time()));
        if (day != lastDay) {
            expected.append(QStringLiteral("day ") + day);
            lastDay = day;
        }
        expected.append(describe(record));
    }
    // One line each, so that a failure shows the lines that differ.
    EXPECT_EQ(describe(detail.mergedDetailsHadData).join(u'\n').toStdString(),
              expected.join(u'\n').toStdString());
}

// The last part of the zone's name is taken, not the second, because "UTC" has no slash and would
// otherwise give an empty test name. UTC also has no transitions, so its run holds just the 3000
// random times and the three fixed ones.
INSTANTIATE_TEST_SUITE_P(
    CustomerDetailMerge, DateLinesAcrossClockChanges,
    testing::Values(ZoneStretch{"Asia/Shanghai", "1985-06-01T00:00:00Z", "1992-06-01T00:00:00Z"},
                    ZoneStretch{"America/New_York", "2023-01-01T00:00:00Z", "2025-01-01T00:00:00Z"},
                    ZoneStretch{"America/Santiago", "2022-01-01T00:00:00Z", "2025-01-01T00:00:00Z"},
                    ZoneStretch{"Pacific/Apia", "2010-06-01T00:00:00Z", "2012-06-01T00:00:00Z"},
                    ZoneStretch{"UTC", "2023-01-01T00:00:00Z", "2024-01-01T00:00:00Z"}),
    [](const auto& info) { return QString::fromLatin1(info.param.zone).section('/', -1).toStdString(); });

// 1999 ms loses its fraction and is held as 1 s, not rounded to 2. That second is 08:00:01 on
// 1970-01-01 in Shanghai but 19:00:01 on 1969-12-31 in New York, hence the two expected days.
TEST(CustomerDetailMerge, AJsonTimeOf1999MillisecondsIsHeldAsOneSecondOfTheDeviceZonesDay) {
    const struct {
        const char* zone;
        const char* day;
    } zones[] = {{"Asia/Shanghai", "day 1970-01-01"}, {"America/New_York", "day 1969-12-31"}};
    for (const auto& each : zones) {
        Clock::setTimeZone(QTimeZone(each.zone));
        auto detail = CustomerDetailEntity::fromJson(
            {{"cid", 1}, {"orderdetail", QJsonArray{QJsonObject{{"id", 5}, {"time", 1999}}}}});
        ASSERT_TRUE(detail);
        detail->mergeDetails({}, {});
        detail->insertData();
        EXPECT_EQ(detail->orderdetails.first().time, 1);
        EXPECT_EQ(describe(detail->mergedDetailsHadData), (QStringList{each.day, "order 5"})) << each.zone;
    }
}

TEST(CustomerDetailMerge, ARecordAddedLaterGetsADateLineOnlyWhenItOpensANewDay) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    const qint64 morning = secondsAt("2025-07-01 09:00:00", Clock::timeZone());
    CustomerDetailEntity detail;
    detail.mergeDetails({}, {});
    detail.insertData();

    ContactDetailEntity call;
    call.time = morning;
    const DetailRecord first = DetailRecord::copyOf(call);
    // insertDataEntity returns the new header and puts it into mergedDetailsHadData, or returns
    // null when the record's day is already the last one. It is called before insertTraceData, so
    // the record is compared with the timeline as it stood without it.
    const auto header = detail.insertDataEntity(first);
    ASSERT_NE(header, nullptr) << "an empty timeline's last day is that of time 0";
    EXPECT_EQ(header->timeString, "2025-07-01");
    EXPECT_EQ(header->timeNumber, morning);
    detail.insertTraceData(first);

    // 10:00 of the same day, so no header is due. Adding 86400 below gives 09:00 of July 2, which
    // is a new day.
    call.time = morning + 3600;
    EXPECT_EQ(detail.insertDataEntity(DetailRecord::copyOf(call)), nullptr);
    detail.insertTraceData(DetailRecord::copyOf(call));
    call.time = morning + 86400;
    const auto nextDay = detail.insertDataEntity(DetailRecord::copyOf(call));
    ASSERT_NE(nextDay, nullptr);
    EXPECT_EQ(nextDay->timeString, "2025-07-02");

    EXPECT_EQ(describe(detail.mergedDetailsHadData), (QStringList{"day 2025-07-01", "day 2025-07-02"}))
        << "the headers are added, the records are the caller's to add";
    // Two, because insertTraceData was called for the first two records only; asking for the third
    // one's header did not add that record.
    EXPECT_EQ(detail.mergedDetails.size(), 2);
}

TEST(CustomerDetailMerge, ARecordOnTheDayOfTimeZeroAddedToAnEmptyTimelineGetsNoHeader) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    CustomerDetailEntity detail;
    ContactDetailEntity call;
    // 3600 s is 09:00 on 1970-01-01 in Shanghai, the same day as time 0, which an empty timeline
    // counts as its last day.
    call.time = 3600;
    EXPECT_EQ(detail.insertDataEntity(DetailRecord::copyOf(call)), nullptr);
}

TEST(CustomerDetailMerge, ACustomerOpenedFromTheBookOrALeadCarriesItsProfileAndNoRecords) {
    CustomerBookEntity entry;
    // Larger than a signed 32-bit integer can hold, so a narrowed id would fail the check below.
    entry.cid = 3000000001;
    entry.sex = 1;
    entry.name = QStringLiteral("李四");
    entry.alias = QStringLiteral("老李");
    entry.phone = QStringLiteral("13900000000");
    entry.marklevel = QStringLiteral("H级");
    entry.forecastlevel = QStringLiteral("A级");
    entry.tracestate = QStringLiteral("到店");
    entry.mobilelocation = QStringLiteral("北京");
    // The lead repeats the book entry's values, so one set of expectations covers both ways of
    // opening a customer.
    PendingMessageEntity lead;
    lead.cid = entry.cid;
    lead.sex = entry.sex;
    lead.name = entry.name;
    lead.alias = entry.alias;
    lead.phone = entry.phone;
    lead.marklevel = entry.marklevel;
    lead.forecastlevel = entry.forecastlevel;
    lead.tracestate = entry.tracestate;
    lead.mobilelocation = entry.mobilelocation;

    for (const CustomerDetailEntity& detail : {CustomerDetailEntity::initWithCustomerBookEntity(entry),
                                               CustomerDetailEntity::initWithPendingMessageEntity(lead)}) {
        EXPECT_EQ(detail.cid, 3000000001);
        EXPECT_EQ(detail.sex, 1);
        // With both an alias and a name, the alias comes first and the name follows in brackets.
        EXPECT_EQ(detail.deatailShowName(), "老李(李四)");
        EXPECT_EQ(detail.phone, "13900000000");
        EXPECT_EQ(detail.marklevel, "H级");
        EXPECT_EQ(detail.showforecastlevel(), "A级");
        EXPECT_EQ(detail.tracestate, "到店");
        EXPECT_EQ(detail.showmobilelocation(), "北京");
        EXPECT_FALSE(detail.hadData());
    }
}

TEST(CustomerDetailMerge, AQueuedContactShowsAsTheSignedInSalespersonsContactWithoutServerId) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    ContactInfoData queued;
    queued.time = 1700000000;
    queued.contacttime = 1700000000;
    queued.contacttype = 2;
    queued.noUploaded = true;
    const ContactDetailEntity contact =
        ContactDetailEntity::initWithContactInfoData(queued, QStringLiteral("王五"));
    // A queued contact has no server id yet, and -1 stands for that.
    EXPECT_EQ(contact.ID, -1);
    EXPECT_EQ(contact.time, 1700000000);
    // 1700000000 is 22:13:20 UTC, which is 06:13 on the next day in Shanghai; the seconds are cut
    // off.
    EXPECT_EQ(contact.timeHHmm, "06:13");
    EXPECT_EQ(contact.type, 2);
    EXPECT_EQ(contact.srcSalesName, "王五");
    EXPECT_TRUE(contact.noUploaded);
}

} // namespace
