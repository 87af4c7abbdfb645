/*
 * Parses each row's JSON text, hands the object to PushMessageInfo::initWithDic and compares the
 * three numbers it reads. The rows cover two layouts: entries at the top level, or a "payload"
 * text that itself holds a JSON list of n/v pairs. Once "payload" is there, top-level entries
 * count for nothing, even when it cannot be read. The type decides which number is kept: 209 keeps
 * cn, 208 keeps nid, and the other one stays 0.
 */
#include "account/PushMessageInfo.h"

#include <QJsonDocument>

#include <limits>

#include <gtest/gtest.h>

namespace {

// The expected numbers are 0 wherever an entry is absent, unreadable or belongs to the other type.
struct Payload {
    const char* name;
    const char* json; // the payload dictionary
    qint32 type;
    qint32 customerNum;
    qint32 nid;
};

// gtest finds this by argument lookup, so it must stay in the namespace of Payload; without it a
// failure would print raw bytes.
void PrintTo(const Payload& payload, std::ostream* out) {
    *out << payload.name;
}

class PushPayloads : public testing::TestWithParam<Payload> {};

TEST_P(PushPayloads, ReadToTheTypeAndItsNumber) {
    const Payload& c = GetParam();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(c.json, &error);
    // A typing slip in a row would parse to an empty object, and the rows that expect only zeros
    // would then pass without testing their case.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << c.json;
    const PushMessageInfo info = PushMessageInfo::initWithDic(document.object());
    EXPECT_EQ(info.messageType, c.type);
    EXPECT_EQ(info.customerNum, c.customerNum);
    EXPECT_EQ(info.nid, c.nid);
}

// Clamping goes to the nearest end of qint32: twenty nines give 2147483647, and -1e12 gives
// -2147483648.
INSTANTIATE_TEST_SUITE_P(
    Payloads, PushPayloads,
    testing::Values(
        Payload{"top-level leads", R"({"t": 209, "cn": 3})", 209, 3, 0},
        Payload{"top-level notice, as texts", R"({"t": "208", "nid": "57"})", 208, 0, 57},
        Payload{"the count belongs to leads only", R"({"t": 208, "nid": 5, "cn": 9})", 208, 0, 5},
        Payload{"the id belongs to notices only", R"({"t": 209, "nid": 5, "cn": 9})", 209, 9, 0},
        Payload{"pairs with text values",
                R"({"payload": "[{\"n\":\"t\",\"v\":\"208\"},{\"n\":\"nid\",\"v\":\"57\"}]"})", 208, 0, 57},
        Payload{"pairs with numbers", R"({"payload": "[{\"n\":\"t\",\"v\":209},{\"n\":\"cn\",\"v\":4}]"})",
                209, 4, 0},
        Payload{"only the payload counts", R"({"t": 209, "cn": 1, "payload": "[{\"n\":\"t\",\"v\":208}]"})",
                208, 0, 0},
        Payload{"a payload that is no JSON", R"({"t": 209, "payload": "t=209"})", 0, 0, 0},
        Payload{"a payload that is no text", R"({"t": 209, "payload": [{"n": "t", "v": 209}]})", 0, 0, 0},
        Payload{"JSON that is no list", R"({"payload": "{\"n\":\"t\",\"v\":209}"})", 0, 0, 0},
        Payload{"entries that are no objects are passed over",
                R"({"payload": "[3, \"t\", {\"n\":\"t\",\"v\":209}, {\"n\":\"cn\",\"v\":2}]"})", 209, 2, 0},
        Payload{"a pair without a name", R"({"payload": "[{\"v\":209}]"})", 0, 0, 0},
        Payload{"a name given twice takes the later value",
                R"({"payload": "[{\"n\":\"t\",\"v\":209},{\"n\":\"t\",\"v\":208},{\"n\":\"nid\",\"v\":1}]"})",
                208, 0, 1},
        Payload{"a pair without a value removes the name",
                R"({"payload": "[{\"n\":\"t\",\"v\":209},{\"n\":\"t\"}]"})", 0, 0, 0},
        Payload{"leading blanks and a sign", R"({"t": "  +209", "cn": " -3 new"})", 209, -3, 0},
        Payload{"a text without a leading number", R"({"t": "new 209"})", 0, 0, 0},
        Payload{"a fraction is cut", R"({"t": 209.9, "cn": "7.5"})", 209, 7, 0},
        Payload{"too large for 32 bits is clamped", R"({"t": 208, "nid": "99999999999999999999"})", 208, 0,
                std::numeric_limits<qint32>::max()},
        Payload{"too small for 32 bits is clamped", R"({"t": 209, "cn": -1e12})", 209,
                std::numeric_limits<qint32>::min(), 0},
        Payload{"missing entries", R"({"t": 208})", 208, 0, 0}, Payload{"nothing at all", R"({})", 0, 0, 0},
        Payload{"a flag is no number", R"({"t": true})", 0, 0, 0}));

} // namespace
