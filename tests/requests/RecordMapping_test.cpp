#include "account/SystemNoticeDataEntity.h"
#include "customers/SalesData.h"
#include "deals/FctEntity.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/MClientAnalyseData.h"
#include "platform/foundation/Clock.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

class RecordMappingTest : public testing::Test {
protected:
    void SetUp() override { Clock::setTimeZone(QTimeZone("Asia/Shanghai")); }
};

TEST_F(RecordMappingTest, MillisecondTimesBecomeSecondsCutTowardZero) {
    struct Case {
        QJsonValue milliseconds;
        qint64 seconds;
        const char* timeOfDay;
    };
    const Case cases[] = {
        {1999, 1, "08:00"},
        {999, 0, "08:00"},
        {-1999, -1, "07:59"},
        {-999, 0, "08:00"},
        {"1433124059999", 1433124059, "10:00"},
        {1433124059999.0, 1433124059, "10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds.toVariant().toString().toStdString());
        const auto order = OrderDetailEntity::fromJson({{"time", c.milliseconds}});
        const auto contact = ContactDetailEntity::fromJson({{"time", c.milliseconds}});
        const auto trace = TraceDetailEntity::fromJson({{"time", c.milliseconds}});
        const auto deal = DealEntity::fromJson({{"uploadtime", c.milliseconds}});
        ASSERT_TRUE(order && contact && trace && deal);
        EXPECT_EQ(order->time, c.seconds);
        EXPECT_EQ(contact->time, c.seconds);
        EXPECT_EQ(trace->time, c.seconds);
        EXPECT_EQ(deal->time, c.seconds);
        EXPECT_EQ(order->timeHHmm, c.timeOfDay);
        EXPECT_EQ(contact->timeHHmm, c.timeOfDay);
        EXPECT_EQ(trace->timeHHmm(), c.timeOfDay);
        EXPECT_EQ(deal->timeHHmm(), c.timeOfDay);
    }
}

TEST_F(RecordMappingTest, CodesArrivingAsNumbersOrNumericTextsBecomeTheirTexts) {
    struct Case {
        QJsonValue level;
        QJsonValue state;
        const char* levelText;
        const char* stateText;
    };
    const Case cases[] = {
        {2, 4, "A级", "到店"},   {"2", "4", "A级", "到店"}, {" 3 ", "1", "B级", "跟进中"},
        {-1, 0, "未知", "未知"}, {"0", 2.0, "#级", "成交"}, {7, 9, "", ""},
        {"H级", "x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText);
        const auto detail = CustomerDetailEntity::fromJson(
            {{"marklevel", c.level}, {"forecastlevel", c.level}, {"tracestate", c.state}});
        const auto trace = TraceDetailEntity::fromJson({{"marklevel", c.level}, {"tracestate", c.state}});
        ASSERT_TRUE(detail && trace);
        EXPECT_EQ(detail->marklevel, c.levelText);
        EXPECT_EQ(detail->forecastlevel, c.levelText);
        EXPECT_EQ(detail->showforecastlevel(), c.levelText) << "a level outside the table stays empty";
        EXPECT_EQ(detail->tracestate, c.stateText);
        EXPECT_EQ(trace->marklevel, c.levelText);
        EXPECT_EQ(trace->tracestate, c.stateText);
    }
    const auto row = MClientAnalyseData::fromJson(
        json(R"({"type": 5, "basedata": [{"dataKey": "attn_rk", "dataValue": 3}]})"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, "5");
    EXPECT_EQ(row->baseDatas.value(0).dataVal, "3");
    const auto colleague = SalesData::fromJson(json(R"({"sid": "2003", "sex": "2"})"));
    ASSERT_TRUE(colleague);
    EXPECT_EQ(colleague->sid, 2003);
    EXPECT_EQ(colleague->sex, 2);
}

TEST_F(RecordMappingTest, MissingOptionalFieldsStayUnsetAndShowTheirFallbacks) {
    const auto bare =
        CustomerDetailEntity::fromJson(json(R"({"cid": 7, "name": "张三", "forecastlevel": null})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->sex);
    EXPECT_FALSE(bare->budget);
    EXPECT_FALSE(bare->scarbuystate);
    EXPECT_FALSE(bare->forecastlevel);
    EXPECT_EQ(bare->showforecastlevel(), "未知");
    EXPECT_EQ(bare->showmobilelocation(), "未知");
    EXPECT_EQ(bare->showName(), "张三");
    EXPECT_EQ(bare->deatailShowName(), "张三");
    EXPECT_FALSE(bare->hadData());
    EXPECT_TRUE(bare->orderdetails.isEmpty() && bare->turnoverdetails.isEmpty());

    const auto named = CustomerDetailEntity::fromJson(json(
        R"({"name": "张三", "alias": "老张", "mobilelocation": "上海", "clienttracedetail": [{"id": 3}]})"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->deatailShowName(), "老张(张三)");
    EXPECT_EQ(named->showmobilelocation(), "上海");
    EXPECT_TRUE(named->hadData());
    EXPECT_EQ(named->clienttracedetails.value(0).ID, 3);

    const auto trace = TraceDetailEntity::fromJson({});
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->ID, -1) << "a note without a server id counts as not stored";

    const auto makerWithout = FctEntity::fromJson(json(R"({"id": 2, "name": "岳川汽车"})"));
    const auto makerEmpty = FctEntity::fromJson(json(R"({"id": 2, "serieslist": []})"));
    ASSERT_TRUE(makerWithout && makerEmpty);
    EXPECT_FALSE(makerWithout->seriesEntityList);
    ASSERT_TRUE(makerEmpty->seriesEntityList);
    EXPECT_TRUE(makerEmpty->seriesEntityList->isEmpty());

    const auto notice = SystemNoticeDataEntity::fromJson(json(R"({"aid": 3})"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->time);
}

TEST_F(RecordMappingTest, AColleaguesLetterIsThePinyinsFirstCharacterWhateverItIs) {
    struct Case {
        const char* name;
        const char* letter;
    };
    for (const Case& c : {Case{"赵敏", "Z"}, Case{"lily", "L"}, Case{"1号", "1"}, Case{"", ""}}) {
        SalesData colleague;
        colleague.sname = c.name;
        EXPECT_EQ(colleague.firstletter(), c.letter) << c.name;
    }
    SalesData named;
    named.sname = "王强";
    EXPECT_EQ(named.nameFullPY(), "wangqiang");
    named.sname = "李四";
    EXPECT_EQ(named.nameFullPY(), "wangqiang") << "kept from the first read";
}

} // namespace
