/*
 * Checks how ContactInfoData::mergeWithUser builds one contact record from the signed-in user, a
 * customer's detail and either a book entry or a pending message. Small builders supply inputs
 * whose overlapping fields disagree, so a value taken from the wrong source shows in the result.
 * The parameterized test sets the clock, runs the merge that a case holds and compares the whole
 * record as JSON, which catches extra properties as well as wrong ones. A last test covers what an
 * absent id or level turns into.
 */
#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "data/net/MUserInfo.h"
#include "data/store/ContactInfoData.h"
#include "detail/CustomerDetailEntity.h"
#include "platform/foundation/Clock.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The 700 ms are there to be dropped: the record's time is in whole seconds, 1433124030 for this
// moment. The fixed offset of 28800 s keeps the value independent of the machine's own zone.
const QDateTime now(QDate(2015, 6, 1), QTime(10, 0, 30, 700), QTimeZone(8 * 3600));

MUserInfo user() {
    MUserInfo signedIn;
    signedIn.userId = 77;
    return signedIn;
}

// The customer as the server describes it; levels and state as the detail holds them.
CustomerDetailEntity detail() {
    // The qq value is absent from the expected record, so a merge that copied it would fail the
    // comparison.
    CustomerDetailEntity customer = *CustomerDetailEntity::fromJson({{"cid", 5},
                                                                     {"sex", 2},
                                                                     {"name", "张三"},
                                                                     {"alias", "老张"},
                                                                     {"phone", "13900000005"},
                                                                     {"telphone", "010-1234"},
                                                                     {"mobilelocation", "北京"},
                                                                     {"qq", "not taken"}});
    customer.marklevel = QStringLiteral("H级");
    customer.forecastlevel = QStringLiteral("B级");
    customer.tracestate = QStringLiteral("跟进中");
    return customer;
}

CustomerBookEntity bookEntry() {
    // The name loses to the detail's as well. contacttime is in milliseconds and ends up as
    // 1433000000 s, while lastupdatetime is already in seconds and passes through unchanged.
    return *CustomerBookEntity::fromJson({{"cid", 99}, // the detail's cid wins
                                          {"name", "book name"},
                                          {"specname", "SUV"},
                                          {"lasttracerecord", "回访"},
                                          {"contacttime", qint64(1433000000000)},
                                          {"lastupdatetime", 1433000001}});
}

PendingMessageEntity lead() {
    // handletime ends in 999 ms so that rounding would show: 1433100000999 has to become
    // 1433100000, not 1433100001.
    return *PendingMessageEntity::fromJson({{"name", "lead name"},
                                            {"specname", "轿车"},
                                            {"lasttracerecord", "新线索"},
                                            {"handletime", qint64(1433100000999)},
                                            {"isnewclient", 1}});
}

// Every property the record gives, keyed by name; unset ones are left out.
QJsonObject fromDetail(qint64 contactsource) {
    // contactsource is left to the caller because it depends on the second input: 1 for a book
    // entry, 0 for a pending message.
    return {{"sid", 77},
            {"cid", 5},
            {"time", now.toSecsSinceEpoch()},
            {"contactsource", contactsource},
            {"sex", 2},
            {"name", "张三"},
            {"alias", "老张"},
            {"phone", "13900000005"},
            {"telphone", "010-1234"},
            {"marklevel", "H级"},
            {"forecastlevel", "B级"},
            {"tracestate", "跟进中"},
            {"mobilelocation", "北京"},
            {"noUploaded", false},
            {"isDirty", false}};
}

QJsonObject with(QJsonObject object, const QJsonObject& more) {
    for (auto it = more.begin(); it != more.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

struct MergeCase {
    const char* name;
    // A function and not a ready record, because the merge reads the clock and must run only after
    // the test has set it.
    std::function<ContactInfoData()> merge;
    QJsonObject expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const MergeCase& mergeCase, std::ostream* out) { *out << mergeCase.name; }

class ContactInfoDataMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(ContactInfoDataMergeTest, TakesEachFieldFromItsSourceAndTheTimeFromTheClock) {
    Clock::setNow(now);
    EXPECT_EQ(GetParam().merge().toJson(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ContactInfoDataMergeTest,
    testing::Values(MergeCase{"bookEntry",
                              [] { return ContactInfoData::mergeWithUser(user(), bookEntry(), detail()); },
                              with(fromDetail(1), {{"specname", "SUV"},
                                                   {"lasttracerecord", "回访"},
                                                   {"contacttime", 1433000000},
                                                   {"lastupdatetime", 1433000001}})},
                    MergeCase{"pendingLead",
                              [] { return ContactInfoData::mergeWithUser(user(), lead(), detail()); },
                              with(fromDetail(0), {{"specname", "轿车"},
                                                   {"lasttracerecord", "新线索"},
                                                   {"handletime", 1433100000},
                                                   {"isnewclient", 1}})}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// A default MUserInfo brings no id, which the record shows as -1 and not 0; a level without a
// value becomes an empty text.
TEST(ContactInfoDataMerge, AUserWithoutAnIdAndADetailWithoutAForecastLeaveThemUnset) {
    CustomerDetailEntity withoutForecast = detail();
    withoutForecast.forecastlevel.reset();
    const ContactInfoData record = ContactInfoData::mergeWithUser(MUserInfo(), bookEntry(), withoutForecast);
    EXPECT_EQ(record.sid, -1);
    EXPECT_EQ(record.forecastlevel, "");
}

} // namespace
