#include "customers/CustomerBookEntity.h"
#include "customers/CustomerBookGroup.h"
#include "customers/PendingMessageEntity.h"
#include "platform/foundation/Clock.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

CustomerBookEntity mapped(const char* json) {
    QString error;
    const auto entry = CustomerBookEntity::fromJson(parse(json), &error);
    EXPECT_TRUE(entry) << error.toStdString();
    return entry.value_or(CustomerBookEntity());
}

struct DisplayCase {
    const char* alias;
    const char* name;
    const char* showName;
    const char* showPinYin;
    const char* firstletter;
};

TEST(CustomerBookEntityTest, NamePinyinAndFirstLetterAreWorkedOutFromAliasAndName) {
    const std::vector<DisplayCase> cases{
        {"", "张三", "张三", "zhangsan", "Z"},
        {"老王", "王五", "老王", "laowang", "L"},
        {"", "tom", "tom", "tom", "T"},
        {"", "3号客户", "3号客户", "3haokehu", "#"},
        {"", " 空格", " 空格", " kongge", "#"},
        {"", "émile", "émile", "émile", "#"},
        {"", "", "", "", ""}, // neither alias nor name: the empty letter, not "#"
    };
    for (const DisplayCase& row : cases) {
        const CustomerBookEntity entry = mapped(QJsonDocument(QJsonObject{{"alias", QString::fromUtf8(row.alias)},
                                                                          {"name", QString::fromUtf8(row.name)}})
                                                    .toJson()
                                                    .constData());
        EXPECT_EQ(entry.showName(), QString::fromUtf8(row.showName)) << row.name;
        EXPECT_EQ(entry.showPinYin(), QString::fromUtf8(row.showPinYin)) << row.name;
        EXPECT_EQ(entry.firstletter(), QString::fromUtf8(row.firstletter)) << row.name;
    }
}

struct LevelCase {
    const char* marklevel;
    const char* forecastlevel;
    const char* shown;
};

TEST(CustomerBookEntityTest, TheShownLevelSkipsEmptyAndXLevels) {
    const std::vector<LevelCase> cases{
        {"H级", "B级", "H级"}, {"X级", "B级", "B级"}, {"", "B级", "B级"},   {"", "", "#级"},
        {"X级", "X级", "#级"}, {"未知", "B级", "未知"}, {"#级", "B级", "#级"},
    };
    for (const LevelCase& row : cases) {
        CustomerBookEntity entry;
        entry.marklevel = QString::fromUtf8(row.marklevel);
        entry.forecastlevel = QString::fromUtf8(row.forecastlevel);
        EXPECT_EQ(entry.showLevel(), QString::fromUtf8(row.shown)) << row.marklevel << " " << row.forecastlevel;
    }
}

TEST(CustomerBookEntityTest, MapsTheDownloadsJsonWithCodesAndMilliseconds) {
    const CustomerBookEntity entry =
        mapped(R"({"cid": 9007199254740993, "sex": 1, "name": "吕布", "alias": "", "phone": "139",
                   "marklevel": 1, "forecastlevel": "3", "tracestate": 4, "contacttime": 1433124000999,
                   "specname": "SUV", "mobilelocation": "北京", "lasttracerecord": "回访",
                   "lastupdatetime": 1433124000123})");
    EXPECT_EQ(entry.cid, 9007199254740993);
    EXPECT_EQ(entry.sex, 1);
    EXPECT_EQ(entry.marklevel, "H级");
    EXPECT_EQ(entry.forecastlevel, "B级"); // a numeric text works like a number
    EXPECT_EQ(entry.tracestate, "到店");
    EXPECT_EQ(entry.contacttime, 1433124000); // 999 ms past the second: that second
    EXPECT_EQ(entry.lastupdatetime, 1433124000123);
    EXPECT_EQ(entry.nameFullPY, "lvbu");
    EXPECT_EQ(entry.aliasFullPY, "");
    EXPECT_EQ(entry.nameShortPY, "");

    const QJsonObject back = entry.toJson();
    EXPECT_EQ(back.value("marklevel").toInt(), 1);
    EXPECT_EQ(back.value("forecastlevel").toInt(), 3);
    EXPECT_EQ(back.value("tracestate").toInt(), 4);
    EXPECT_EQ(back.value("contacttime").toInteger(), 1433124000000);
    EXPECT_EQ(back.value("name").toString(), "吕布"); // the pinyin does not overwrite its name
}

TEST(CustomerBookEntityTest, OddCodesAndTimesFallBackAsDocumented) {
    const CustomerBookEntity entry = mapped(R"({"marklevel": 7, "forecastlevel": 2, "tracestate": "x",
                                               "contacttime": -1500})");
    EXPECT_EQ(entry.marklevel, "");
    EXPECT_EQ(entry.showLevel(), "A级");
    EXPECT_EQ(entry.tracestate, "");
    EXPECT_EQ(entry.contacttime, -1); // truncated toward zero
    EXPECT_EQ(CustomerBookEntity().contacttime, 0);
    EXPECT_EQ(CustomerBookEntity().lastupdatetime, 0);
}

TEST(CustomerBookEntityTest, ADownloadGroupMapsItsEntries) {
    const auto group = CustomerBookGroup::fromJson(parse(R"({"updatetype": 0, "data": [{"cid": 1}, {"cid": 2}]})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->updateType, 0);
    ASSERT_EQ(group->datas.size(), 2);
    EXPECT_EQ(group->datas.last().cid, 2);
}

TEST(CustomerBookEntityTest, ALeadCopiedIntoTheBookCountsAsContactedNow) {
    Clock::setNow(QDateTime::fromSecsSinceEpoch(1433124000));
    PendingMessageEntity lead;
    lead.cid = 5;
    lead.name = QStringLiteral("张三");
    lead.nameFullPY = QStringLiteral("zhangsan");
    lead.marklevel = QStringLiteral("A级");
    lead.tracestate = QStringLiteral("跟进中");
    lead.hasEventLabel = 1;
    CustomerBookEntity entry;
    entry.updateType = 1;
    entry.copyWithPendingEntity(lead);
    EXPECT_EQ(entry.cid, 5);
    EXPECT_EQ(entry.showName(), "张三");
    EXPECT_EQ(entry.marklevel, "A级");
    EXPECT_EQ(entry.tracestate, "跟进中");
    EXPECT_EQ(entry.hadEventLabel, 1);
    EXPECT_EQ(entry.updateType, 1);
    EXPECT_EQ(entry.contacttime, 1433124000);
    EXPECT_EQ(entry.lastupdatetime, 1433124000);

    CustomerBookEntity copy;
    copy.copyWithBookEntity(entry);
    EXPECT_EQ(copy.cid, 5);
    EXPECT_EQ(copy.contacttime, 1433124000);
    EXPECT_EQ(copy.firstletter(), "Z");
}

} // namespace
