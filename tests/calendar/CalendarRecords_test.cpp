#include "calendar/CalendarEventData.h"
#include "calendar/MCustomer.h"
#include "calendar/MCustomerGroupEntity.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

TEST(CalendarEventDataTest, OnlyAllThreeIdsAtMinusHundredMakeThePlaceholder) {
    CalendarEventData event;
    EXPECT_FALSE(event.isBlank());
    event.setBlank();
    EXPECT_TRUE(event.isBlank());
    EXPECT_EQ(event.ID, -100);
    EXPECT_EQ(event.sellerID, -100);
    EXPECT_EQ(event.clientID, -100);
    for (qint64 CalendarEventData::*field :
         {&CalendarEventData::ID, &CalendarEventData::sellerID, &CalendarEventData::clientID}) {
        CalendarEventData partly = event;
        partly.*field = 1;
        EXPECT_FALSE(partly.isBlank());
    }
}

TEST(CalendarEventDataTest, DescriptionAndJsonForm) {
    CalendarEventData event;
    event.ID = 3;
    event.sellerID = 77;
    event.clientID = 9007199254740993;
    event.name = QStringLiteral("张三");
    event.event = QStringLiteral("自定义");
    event.event_self_define = QStringLiteral("送%1保养卡");
    event.time = QStringLiteral("2015-06-02 10:00");
    event.timeoffset = QString();
    event.timefinal = QStringLiteral("2015-06-02 10:00");
    event.timeYMD = QStringLiteral("2015-06-02");
    EXPECT_EQ(event.description(),
              "3, 77, 9007199254740993, 张三, 自定义, 2015-06-02 10:00, , 2015-06-02 10:00, 2015-06-02");

    const QJsonObject json = event.toJson();
    EXPECT_EQ(json.value("clientID").toInteger(), 9007199254740993);
    EXPECT_EQ(json.value("timeoffset").toString(), "");
    const std::optional<CalendarEventData> back = CalendarEventData::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->description(), event.description());
    EXPECT_EQ(back->event_self_define, "送%1保养卡");
}

TEST(MCustomerTest, MapsTheCustomerEntryAndShowsTheNoteNameFirst) {
    const QJsonObject entry = QJsonDocument::fromJson(R"({"cid": 4294967301, "cname": "李四", "cnotename": "",
        "cphone": "13800000001", "phoneattribute": "北京", "spec": "1.6T", "hasim": 1, "contactnum": 3,
        "contacttime": 1433124000123, "cintention": "H", "ismain": true})")
                                  .object();
    std::optional<MCustomer> customer = MCustomer::fromJson(entry);
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->cId, 4294967301);
    EXPECT_EQ(customer->cLocation, "北京");
    EXPECT_EQ(customer->cSpec, "1.6T");
    EXPECT_TRUE(customer->hasIm);
    EXPECT_EQ(customer->contacttime, 1433124000);
    EXPECT_EQ(customer->will, "H");
    EXPECT_TRUE(customer->isMain);
    EXPECT_EQ(customer->showName(), "李四");
    customer->cNoteName = QStringLiteral("老李");
    EXPECT_EQ(customer->showName(), "老李");
    EXPECT_EQ(customer->toJson().value("contacttime").toInteger(), 1433124000000);
}

TEST(MCustomerGroupEntityTest, MapsTheGroupAndRefusesABadMember) {
    const QJsonObject entry = QJsonDocument::fromJson(R"({"updatetype": 1,
        "data": [{"cid": 4294967301, "cname": "李四"}, {"cid": 8, "cname": "王五", "contacttime": 2000}]})")
                                  .object();
    const std::optional<MCustomerGroupEntity> group = MCustomerGroupEntity::fromJson(entry);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->updateType, 1);
    ASSERT_EQ(group->datas.size(), 2);
    EXPECT_EQ(group->datas.at(0).cId, 4294967301);
    EXPECT_EQ(group->datas.at(1).contacttime, 2);
    EXPECT_EQ(group->toJson().value("data").toArray().at(1).toObject().value("cname").toString(), "王五");

    const QJsonObject bad = QJsonDocument::fromJson(R"({"updatetype": 1, "data": [{"cid": "x"}]})").object();
    EXPECT_FALSE(MCustomerGroupEntity::fromJson(bad));
}

} // namespace
