/*
 * Checks how a JSON list of leads from the server becomes the leads to keep, a reason for each one
 * skipped, and at times a refusal of the whole list. Arrays go straight to fromList, while
 * fromResult is given the result around the list and must also tell a null result from one that
 * holds no list. Single bad entries are dropped as long as a good one remains; a refused list
 * yields no leads at all.
 */
#include "data/net/PendingLeadList.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// For entries that are easier to write as text, such as null or {}. Text that is not valid JSON
// gives an empty array without any error, so a slip in a case would quietly test an empty list.
QJsonArray parsed(const char* json) {
    return QJsonDocument::fromJson(json).array();
}

QJsonObject lead(qint64 cid, const QString& name = QStringLiteral("李娜")) {
    return {{"cid", cid}, {"name", name}, {"marklevel", 1}, {"tracestate", 1}};
}

// `count` leads: cids 1 .. count, or one cid `count` times.
QJsonArray leads(qsizetype count, bool repeated) {
    // Counting starts at 1 because a cid of 0 would be skipped as not positive.
    QJsonArray made;
    for (qsizetype i = 1; i <= count; ++i) {
        made.append(lead(repeated ? 1 : i));
    }
    return made;
}

// Keeps the order, so comparing the result also checks that leads stay in the server's order.
QList<qint64> cidsOf(const QList<PendingMessageEntity>& mapped) {
    QList<qint64> cids;
    for (const PendingMessageEntity& one : mapped) {
        cids.append(one.cid);
    }
    return cids;
}

} // namespace

TEST(PendingLeadListTest, KeepsOneLeadPerPositiveCustomerIdAndRefusesAListItMustNotKeep) {
    // The refusal texts below spell this limit out as 10000, so changing kMaxLeads means changing
    // them as well.
    constexpr qsizetype most = PendingLeadList::kMaxLeads;
    const struct {
        const char* name;
        QJsonArray list;
        // Left empty for the list of exactly `most` leads, where only the number of leads is
        // compared.
        QList<qint64> kept;
        QStringList skipped; // the start of each reason
        // Empty when the list is accepted; isRefused is expected to agree with that.
        const char* refusal;
    } cases[] = {
        {"an empty list", {}, {}, {}, ""},
        {"good leads in the server's order", {lead(3), lead(1), lead(2)}, {3, 1, 2}, {}, ""},
        {"leads without a positive customer id beside a good one",
         parsed(R"([{}, {"cid": 0, "name": "零"}, {"cid": 4}, {"cid": -3}])"),
         {4},
         {"lead 0 has no positive cid (0)", "lead 1 has no positive cid (0)",
          "lead 3 has no positive cid (-3)"},
         ""},
        {"a customer id given twice keeps its first lead",
         {lead(5, "先"), lead(6), lead(5, "后")},
         {5, 6},
         {"lead 2 repeats cid 5"},
         ""},
        {"entries that do not map beside a good one",
         parsed(R"([null, 7, {"cid": [1]}, {"cid": 8, "name": ["列表"]}, {"cid": 9}])"),
         {9},
         {"lead 0 does not map: not an object", "lead 1 does not map: not an object", "lead 2 does not map",
          "lead 3 does not map"},
         ""},
        {"only leads as {}",
         parsed("[{}, {}]"),
         {},
         {"lead 0 has", "lead 1 has"},
         "none of the 2 leads is usable"},
        {"only entries that do not map",
         parsed(R"([null, {"cid": "abc"}])"),
         {},
         {"lead 0", "lead 1"},
         "none of the 2 leads is usable"},
        {"as many leads as a list may hold", leads(most, false), {}, {}, ""},
        {"one lead more than a list may hold",
         leads(most + 1, false),
         {},
         {},
         "10001 leads, more than 10000"},
        {"one lead repeated 100,000 times", leads(100000, true), {}, {}, "100000 leads, more than 10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PendingLeadList mapped = PendingLeadList::fromList(c.list);
        EXPECT_EQ(mapped.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(mapped.isRefused(), *c.refusal != '\0');
        // The length is judged before the entries: 100,000 copies of cid 1 would come down to one
        // lead, yet the list is refused and no repeat is reported. A list refused because nothing
        // in it is usable still gives a reason for each entry.
        if (mapped.isRefused()) {
            EXPECT_TRUE(mapped.leads.isEmpty());
        } else if (c.list.size() == most) {
            EXPECT_EQ(mapped.leads.size(), most);
        } else {
            EXPECT_EQ(cidsOf(mapped.leads), c.kept);
        }
        // Stops the test on a different number, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(mapped.skipped.size(), c.skipped.size()) << mapped.skipped.join("\n").toStdString();
        for (qsizetype i = 0; i < c.skipped.size(); ++i) {
            EXPECT_TRUE(mapped.skipped[i].startsWith(c.skipped[i])) << mapped.skipped[i].toStdString();
        }
    }
    // The ids cannot show which of two leads with cid 5 was kept; the name can.
    const PendingLeadList twice = PendingLeadList::fromList({lead(5, "先"), lead(5, "后")});
    ASSERT_EQ(twice.leads.size(), 1);
    EXPECT_EQ(twice.leads[0].name, "先");
}

// A result of null is the server's "no leads"; a result that is there holds the list, or is
// malformed.
TEST(PendingLeadListTest, AResultWithoutAListIsRefusedAndANullResultHoldsNoLeads) {
    const struct {
        const char* name;
        std::optional<QJsonObject> result; // nothing for a result of null
        QList<qint64> kept;
        const char* refusal;
    } cases[] = {
        {"a null result", std::nullopt, {}, ""},
        {"an empty list", QJsonObject{{"list", QJsonArray{}}}, {}, ""},
        {"a list of leads", QJsonObject{{"list", QJsonArray{lead(4), lead(2)}}}, {4, 2}, ""},
        {"a result without a list", QJsonObject{}, {}, "the result holds no list"},
        {"a result with counts and no list", QJsonObject{{"rowcount", 3}}, {}, "the result holds no list"},
        {"a list of null", QJsonObject{{"list", QJsonValue::Null}}, {}, "the result holds no list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<MResult> result = c.result ? MResult::fromJson(*c.result) : std::nullopt;
        // If fromJson turned an object down, the case would go on as a null result, which is a
        // valid "no leads", and would no longer test what its name says.
        ASSERT_EQ(result.has_value(), c.result.has_value());
        const PendingLeadList mapped = PendingLeadList::fromResult(result);
        // A rowcount of 3 without a list is refused and not read as empty, so a malformed answer
        // cannot pass for having no leads.
        EXPECT_EQ(mapped.refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(cidsOf(mapped.leads), c.kept);
    }
}
