#include "customers/PendingMessageEntity.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

PendingMessageEntity mapped(const char* json) {
    QString error;
    const auto lead = PendingMessageEntity::fromJson(QJsonDocument::fromJson(json).object(), &error);
    EXPECT_TRUE(lead) << error.toStdString();
    return lead.value_or(PendingMessageEntity());
}

TEST(PendingMessageEntityTest, MapsTheServersLeadAndAnswersWholeSeconds) {
    const PendingMessageEntity lead =
        mapped(R"({"cid": 12, "sex": 2, "name": "王五", "alias": "老王", "phone": "137", "marklevel": 0,
                   "forecastlevel": 3, "tracestate": 1, "mobilelocation": "上海", "specname": "轿车",
                   "lasttracerecord": "回访", "handletime": 1433124000789, "isnewclient": 1})");
    EXPECT_EQ(lead.cid, 12);
    EXPECT_EQ(lead.sex, 2);
    EXPECT_EQ(lead.marklevel, "#级");
    EXPECT_EQ(lead.forecastlevel, "B级");
    EXPECT_EQ(lead.showLevel(), "#级"); // only "X级" and empty labels fall through
    EXPECT_EQ(lead.tracestate, "跟进中");
    EXPECT_EQ(lead.handletime(), 1433124000); // truncated, not rounded
    EXPECT_EQ(lead.isnewclient, 1);
    EXPECT_EQ(lead.nameFullPY, "wangwu");
    EXPECT_EQ(lead.aliasFullPY, "laowang");
    EXPECT_EQ(lead.showName(), "老王");
    EXPECT_EQ(lead.firstletter(), "L");
    EXPECT_EQ(lead.hasEventLabel, 0);
    EXPECT_FALSE(lead.canDelete);
    EXPECT_FALSE(lead.canForwarding);
    EXPECT_EQ(PendingMessageEntity::keyMap().size(), 15u);
}

struct LeadLevelCase {
    const char* json;
    const char* shown;
};

TEST(PendingMessageEntityTest, TheShownLevelOfServerCodes) {
    const std::vector<LeadLevelCase> cases{
        {R"({"marklevel": -1, "forecastlevel": 3})", "未知"},
        {R"({"marklevel": 7, "forecastlevel": 3})", "B级"},
        {R"({"marklevel": 7})", "#级"},
        {R"({})", "#级"},
    };
    for (const LeadLevelCase& row : cases) {
        EXPECT_EQ(mapped(row.json).showLevel(), QString::fromUtf8(row.shown)) << row.json;
    }
}

struct LetterCase {
    const char* aliasFullPY;
    const char* nameFullPY;
    const char* firstletter;
};

TEST(PendingMessageEntityTest, FirstLetterPrefersTheAliasPinyin) {
    const std::vector<LetterCase> cases{
        {"wang", "li", "W"}, {"", "li", "L"}, {"9hao", "li", "#"}, {"", "中", "#"}, {"", "", ""},
    };
    for (const LetterCase& row : cases) {
        PendingMessageEntity lead;
        lead.aliasFullPY = QString::fromUtf8(row.aliasFullPY);
        lead.nameFullPY = QString::fromUtf8(row.nameFullPY);
        EXPECT_EQ(lead.firstletter(), QString::fromUtf8(row.firstletter)) << row.aliasFullPY << "/" << row.nameFullPY;
    }
}

TEST(PendingMessageEntityTest, AnEmptyServerListIsAnEmptyListOfLeads) {
    const auto leads = PendingMessageEntity::fromJsonArray(QJsonArray());
    ASSERT_TRUE(leads);
    EXPECT_TRUE(leads->isEmpty());
}

} // namespace
