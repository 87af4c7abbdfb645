/*
 * Builds timeline bubbles and rows from hand-made entities and checks their texts, frames, colours
 * and heights. Small factories fill an entity, which goes either straight into a view through
 * built() or, wrapped by DetailRecord::copyOf, into a CustomerDetailCell. Heights are checked from
 * two sides: the laid-out view or cell, and the static heightOfRecord, which gets only the record
 * and a user. Expected heights are mostly put together from font line heights and fixed margins,
 * so they follow the font in use. The fixture fixes the time zone because one expected text is a
 * clock time.
 */
#include "detail/CustomerDetailCell.h"
#include "detail/DealSuccessView.h"
#include "detail/OrderMessageView.h"
#include "detail/TimeMessageView.h"
#include "detail/TimelineMeasure.h"
#include "detail/TraceMessageView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/QtPrinters.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Expected for order bubbles as well as for follow-ups and deals that are not the user's own.
const QColor kColleagueBubble(242, 245, 250);
const QColor kOwnTraceBubble(220, 245, 250);
const QColor kOwnDealBubble(164, 184, 216);

// The entity is set before initView and refreshUI_All, so both run with data to show. The view
// gets no cell around it, so the tests that use it see the layout of a bubble standing alone. The
// caller owns the result.
template <typename View, typename Entity> std::unique_ptr<View> built(const Entity& entity) {
    auto view = std::make_unique<View>();
    view->setEntity(entity);
    view->initView();
    view->refreshUI_All();
    return view;
}

// The size is cut to whole pixels and the height rounded up to a whole number. Sums and multiples
// of these heights are therefore exact in a double, which lets the tests compare them with
// EXPECT_EQ.
double lineOf(double points) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(int(points));
    return std::ceil(QFontMetricsF(font).height());
}

// An empty type is a case of its own, distinct from type 0, and a null car stands for an order
// without a known car.
OrderDetailEntity order(std::optional<qint64> type, const QString& car) {
    OrderDetailEntity made;
    made.type = type;
    made.specname = car;
    made.timeHHmm = QStringLiteral("09:30");
    return made;
}

// canEdit and noUploaded keep their defaults, which the tests rely on for a colleague's uploaded
// record; a test that needs another state sets it on the returned copy.
TraceDetailEntity trace(const QString& name, const QString& note) {
    TraceDetailEntity made;
    made.time = 1700000000;
    made.name = name;
    made.content = note;
    made.marklevel = QStringLiteral("H级");
    made.tracestate = QStringLiteral("跟进中");
    return made;
}

// The flag goes into canEdit, the field that decides between the own and the colleague's bubble
// colour.
DealEntity deal(bool own) {
    DealEntity made;
    made.time = 1700000000;
    made.specName = QStringLiteral("华岳青峰 2024款 2.0T 豪华型");
    made.canEdit = own;
    return made;
}

class TimelineViews : public testing::Test {
protected:
    // Without a fixed zone the clock text of a follow-up would depend on the machine that runs the
    // test.
    void SetUp() override { Clock::setTimeZone(QTimeZone("Asia/Shanghai")); }
};

// Types 1 to 4 have their own wording; 0, the out-of-range 5 and a missing type share the general
// one.
TEST_F(TimelineViews, AnOrderNamesItsKindAndAnUnknownCar) {
    const struct {
        std::optional<qint64> type;
        const char* text;
    } kinds[] = {{0, "客户订单"},    {1, "客户询价订单"}, {2, "客户试驾订单"},       {3, "客户置换订单"},
                 {4, "客户400订单"}, {5, "客户订单"},     {std::nullopt, "客户订单"}};
    for (const auto& kind : kinds) {
        const auto view = built<OrderMessageView>(order(kind.type, QStringLiteral("星驰岚途")));
        // The -1 only marks a missing type in the failure message.
        EXPECT_EQ(view->ordertype()->text(), QString::fromUtf8(kind.text)) << kind.type.value_or(-1);
        EXPECT_EQ(view->carname()->text(), "星驰岚途");
    }
    EXPECT_EQ(built<OrderMessageView>(order(1, QString()))->carname()->text(), "未知车型");
}

TEST_F(TimelineViews, AnOrderBubbleGrowsByALineForEachLineOfItsCarAndSitsAtTheLeft) {
    const double line14 = lineOf(14);
    const double line12 = lineOf(12);
    const auto shortCar = built<OrderMessageView>(order(2, QStringLiteral("星驰岚途")));
    const auto longCar = built<OrderMessageView>(
        order(2, QStringLiteral("星驰岚途 2024款 改款 1.5T 运动曜夜套装 长轴距版 豪华智能驾驶辅助增强包")));

    // For a car name of one line, the 16 is 5 above the name, 4 between the two lines and 7 below
    // the second.
    EXPECT_EQ(shortCar->countHeight(), line14 + line12 + 16);
    EXPECT_EQ(shortCar->frame(), QRectF(10, 5, shortCar->countWidth(), shortCar->countHeight()));
    EXPECT_EQ(shortCar->backgroundColor(), kColleagueBubble);
    // Only the car name differs in length, so the whole growth must come from its extra lines. How
    // many there are depends on the font, hence the check for a whole number of at least one.
    const double extraLines = (longCar->countHeight() - shortCar->countHeight()) / line14;
    EXPECT_GE(extraLines, 1);
    EXPECT_EQ(extraLines, std::floor(extraLines)) << "whole lines";
    // maxWidth limits the text; the bubble adds 10 on each side.
    EXPECT_LE(longCar->countWidth(), TimelineMeasure::maxWidth() + 20);

    const auto* car = longCar->carname();
    EXPECT_EQ(car->frame().topLeft(), QPointF(10, 5));
    EXPECT_EQ(longCar->time()->frame().topLeft(), QPointF(10, car->frame().bottom() + 4));
    EXPECT_EQ(longCar->ordertype()->frame().left(), longCar->time()->frame().right() + 6);
    EXPECT_EQ(car->textColor(), QColor(232, 126, 64));
}

TEST_F(TimelineViews, ADateRowIsTwentyPointsHighWithTheDayCentred) {
    TimeDetailEntity day;
    day.timeString = QStringLiteral("2024-05-01");
    const auto view = built<TimeMessageView>(day);
    EXPECT_EQ(view->frame(), QRectF(0, 0, 300, 20));
    EXPECT_EQ(view->dateLabel()->text(), "2024-05-01");
    EXPECT_EQ(view->dateLabel()->frame(), QRectF(0, 0, 300, 20));
    // A date row is exactly as high as its view, without the 10 that bubble rows add.
    EXPECT_EQ(CustomerDetailCell::heightOfRecord(DetailRecord::copyOf(day), std::nullopt), 20);
}

// The 16 splits into 5 above the first line, 3 between it and the note, and 8 below the note.
TEST_F(TimelineViews, AFollowUpIsOneFirstLinePlusItsNotePlusSixteenHigh) {
    const double line13 = TimelineMeasure::lineHeight13();
    const double line14 = lineOf(14);
    const QString longNote = QStringLiteral("客户今天到店看了两款车，对比了油耗和空间，倾向于混动版本，预算在"
                                            "二十五万左右，周末会带家人再来试驾一次，"
                                            "需要提前准备好试驾车辆和金融方案。");
    // An empty note still takes one line. A count of 0 means the number of lines is left open,
    // since the wrapping of the long note depends on the font.
    const struct {
        const char* name;
        QString note;
        int lines;
    } notes[] = {{"short", QStringLiteral("已回访"), 1}, {"empty", QString(), 1}, {"long", longNote, 0}};
    for (const auto& each : notes) {
        const auto view = built<TraceMessageView>(trace(QStringLiteral("销售甲"), each.note));
        const double noteHeight = view->countHeight() - line13 - 16;
        if (each.lines > 0) {
            EXPECT_EQ(noteHeight, each.lines * line14) << each.name;
        } else {
            EXPECT_GE(noteHeight, 2 * line14) << each.name;
            EXPECT_EQ(noteHeight / line14, std::floor(noteHeight / line14)) << each.name;
        }
        EXPECT_EQ(view->content()->frame().height(), noteHeight) << each.name;
        EXPECT_EQ(view->content()->frame().top(), 5 + line13 + 3) << each.name;
        // The right edge stays at 292 for short and long notes alike, so a wider bubble grows to
        // the left.
        EXPECT_EQ(view->frame().right(), 320 - 28) << each.name;
        // The row is measured from the entity alone and must still match the view that was laid
        // out, plus 10 of space.
        EXPECT_EQ(CustomerDetailCell::heightOfRecord(DetailRecord::copyOf(view->entity()), std::nullopt),
                  view->countHeight() + 10)
            << each.name;
    }
}

// Each label is placed from the left edge of the one to its right. In a bubble 240 wide the state
// ends at 230; if it is 40 wide it starts at 190, and the level ends at 184.
TEST_F(TimelineViews, AFollowUpsFirstLineReadsRightToLeftAndCutsALongName) {
    const auto view =
        built<TraceMessageView>(trace(QStringLiteral("欧阳司马上官诸葛慕容"), QStringLiteral("已回访")));
    const double width = view->frame().width();
    EXPECT_EQ(view->state()->frame().right(), width - 10);
    EXPECT_EQ(view->state()->text(), "跟进中");
    EXPECT_EQ(view->marklevel()->frame().right(), view->state()->frame().left() - 6);
    EXPECT_EQ(view->label()->text(), "跟进记录");
    EXPECT_EQ(view->label()->frame().right(), view->marklevel()->frame().left() - 6);
    EXPECT_EQ(view->salename()->frame().right(), view->label()->frame().left() - 6);
    EXPECT_EQ(view->time()->frame().right(), view->salename()->frame().left() - 6);
    // 1700000000 is 22:13:20 in UTC, which is 06:13 the next morning in Shanghai.
    EXPECT_EQ(view->time()->text(), "06:13");
    // Only the label's frame is limited to 80; its text keeps the full name, as the next check
    // shows.
    EXPECT_LE(view->salename()->frame().width(), 80) << "a name wider than 80 points is cut";
    EXPECT_EQ(view->salename()->text(), "欧阳司马上官诸葛慕容");
    for (Label* label : {view->state(), view->marklevel(), view->label(), view->salename(), view->time()}) {
        EXPECT_EQ(label->textColor(), QColor(128, 128, 128));
    }
    EXPECT_EQ(view->content()->textColor(), QColor(61, 74, 97));
}

// The line is laid out from the right, so once the bubble stops at its greatest width the excess
// runs out at the left. The time, being leftmost, gets a negative position and clipping hides what
// sticks out.
TEST_F(TimelineViews, AFirstLineWiderThanTheMostIsLimitedAndItsLeftEndIsCutByTheBubble) {
    TraceDetailEntity wide = trace(QStringLiteral("欧阳司马上官诸葛慕容"), QStringLiteral("好"));
    wide.marklevel = QStringLiteral("一个比任何级别都长得多的级别文字");
    const auto view = built<TraceMessageView>(wide);
    EXPECT_EQ(view->countWidth(), TimelineMeasure::maxWidth() + 20);
    EXPECT_LT(view->time()->frame().left(), 0);
    EXPECT_TRUE(view->backButton()->clipsToBounds());
}

TEST_F(TimelineViews, OwnRecordsAndColleaguesRecordsHaveTheirBubbleColours) {
    TraceDetailEntity own = trace(QStringLiteral("我"), QStringLiteral("已回访"));
    own.canEdit = true;
    const auto ownTrace = built<TraceMessageView>(own);
    const auto colleagueTrace =
        built<TraceMessageView>(trace(QStringLiteral("同事"), QStringLiteral("已回访")));
    EXPECT_EQ(ownTrace->backgroundColor(), kOwnTraceBubble);
    EXPECT_EQ(ownTrace->backButton()->backgroundColor(), kOwnTraceBubble);
    EXPECT_EQ(colleagueTrace->backgroundColor(), kColleagueBubble);
    EXPECT_EQ(colleagueTrace->backButton()->backgroundColor(), kColleagueBubble);

    const auto ownDeal = built<DealSuccessView>(deal(true));
    const auto colleagueDeal = built<DealSuccessView>(deal(false));
    EXPECT_EQ(ownDeal->backButton()->backgroundColor(), kOwnDealBubble);
    EXPECT_EQ(colleagueDeal->backButton()->backgroundColor(), kColleagueBubble);
    // The label's own text is printed on failure to tell which of the four has the wrong colour.
    for (Label* label : {colleagueDeal->label(), colleagueDeal->salename(), colleagueDeal->time(),
                         colleagueDeal->content()}) {
        EXPECT_EQ(label->textColor(), QColor(Qt::white)) << label->text().toStdString();
    }
    EXPECT_EQ(colleagueDeal->label()->text(), "已成交");
    EXPECT_EQ(colleagueDeal->salename()->text(), "购车资料已上传");
    EXPECT_EQ(colleagueDeal->content()->text(), "华岳青峰 2024款 2.0T 豪华型");
    EXPECT_EQ(colleagueDeal->frame().right(), 320 - 28);
}

TEST_F(TimelineViews, TheMarkShowsLeftOfAWaitingBubbleAndGoesOnceUploadedWhileTheBubbleStays) {
    TraceDetailEntity waiting = trace(QStringLiteral("销售甲"), QStringLiteral("离线写的记录"));
    waiting.noUploaded = true;
    const auto view = built<TraceMessageView>(waiting);
    const QRectF bubble = view->frame();
    Button* mark = view->errorNotice();
    ASSERT_FALSE(mark->isHidden());
    // The frame is in the bubble's coordinates here, so -5 means the mark ends 5 points outside
    // its left edge.
    EXPECT_EQ(mark->frame().right(), -5);
    EXPECT_EQ(mark->frame().center().y(), bubble.height() / 2);
    EXPECT_FALSE(mark->currentImage().isNull());

    waiting.noUploaded = false;
    // The changed entity is handed over again and refreshed without a second initView; the button
    // fetched earlier must be the one that hides.
    view->setEntity(waiting);
    view->refreshUI_All();
    EXPECT_TRUE(mark->isHidden());
    // The mark takes no part in the bubble's layout, so hiding it must not move or resize the
    // bubble.
    EXPECT_EQ(view->frame(), bubble);

    DealEntity waitingDeal = deal(true);
    waitingDeal.noUploaded = true;
    const auto dealView = built<DealSuccessView>(waitingDeal);
    EXPECT_FALSE(dealView->errorNotice()->isHidden());
    EXPECT_EQ(dealView->errorNotice()->frame().right(), -5);
    EXPECT_TRUE(built<DealSuccessView>(deal(true))->errorNotice()->isHidden());
}

// Inside a cell the mark belongs to the content view, so its frame is in row coordinates: with a
// bubble starting at 100 it ends at 95, not at -5.
TEST_F(TimelineViews, InItsRowTheMarkShowsBesideTheBubbleAndGoesWithIt) {
    TraceDetailEntity waiting = trace(QStringLiteral("销售甲"), QStringLiteral("离线写的记录"));
    waiting.noUploaded = true;
    auto cell = std::unique_ptr<CustomerDetailCell>(
        CustomerDetailCell::cellWithRecord(DetailRecord::copyOf(waiting), std::nullopt));
    TraceMessageView* view = cell->traceview();
    Button* mark = view->errorNotice();
    ASSERT_FALSE(mark->isHidden());
    EXPECT_EQ(mark->superview(), cell->contentView()) << "outside the bubble's own rectangle";
    EXPECT_EQ(mark->frame().right(), view->frame().left() - 5);
    EXPECT_EQ(mark->frame().center().y(), view->frame().center().y());

    waiting.noUploaded = false;
    view->setEntity(waiting);
    view->refreshUI_All();
    EXPECT_TRUE(mark->isHidden());

    const QPointer<Button> kept(mark);
    // The cell is still alive at this point, and the mark hangs on its content view, not on the
    // bubble. It can vanish here only if the bubble takes it along; the QPointer turns null when
    // the button is destroyed.
    delete view;
    EXPECT_TRUE(kept.isNull()) << "the mark goes with its bubble";
}

TEST_F(TimelineViews, EachRowIsItsViewsHeightPlusTenMeasuredAlsoWithoutAView) {
    TimeDetailEntity day;
    day.timeString = QStringLiteral("2024-05-01");
    ContactDetailEntity callRecord;
    callRecord.type = 1;
    callRecord.timeHHmm = QStringLiteral("10:00");
    callRecord.srcSalesName = QStringLiteral("销售甲");
    ContactInfoData queued;
    queued.contacttime = 1700000000;
    queued.contacttype = 2;
    queued.noUploaded = true;
    const QList<DetailRecord> records{
        DetailRecord::copyOf(order(1, QStringLiteral("星驰岚途"))),
        DetailRecord::copyOf(trace(QStringLiteral("销售甲"), QStringLiteral("已回访"))),
        DetailRecord::copyOf(callRecord),
        DetailRecord::copyOf(queued),
        DetailRecord::copyOf(day),
        DetailRecord::copyOf(deal(false))};
    // Matches the records by index. The two contact kinds, a call record and a queued contact,
    // both give type 2.
    const unsigned types[] = {0, 1, 2, 2, 3, 4};
    MUserInfo user;
    user.userId = 77;
    user.userName = QStringLiteral("销售甲");
    for (qsizetype i = 0; i < records.size(); ++i) {
        std::unique_ptr<CustomerDetailCell> cell(CustomerDetailCell::cellWithRecord(records.at(i), user));
        EXPECT_EQ(cell->type(), types[i]);
        EXPECT_EQ(cell->getCellHeight(), CustomerDetailCell::heightOfRecord(records.at(i), user)) << i;
        // Equal heights alone would also pass if both were 0, so a lower bound is added: the date
        // row is 20 high, the bubble rows must exceed 30.
        EXPECT_GT(cell->getCellHeight(), types[i] == 3 ? 19 : 30) << i;
    }
}

// A bubble cell without a view counts its height as 0 plus the usual 10, while the date type and
// an unknown type add nothing.
TEST_F(TimelineViews, ACellOfAnUnknownTypeIsFlatAndABubbleCellWithoutAViewKeepsItsSpace) {
    EXPECT_EQ(CustomerDetailCell(7).getCellHeight(), 0);
    for (unsigned type : {0u, 1u, 2u, 4u}) {
        EXPECT_EQ(CustomerDetailCell(type).getCellHeight(), 10) << type;
    }
    EXPECT_EQ(CustomerDetailCell(3).getCellHeight(), 0);
    // The record is typed as an order but holds a null pointer. It still yields a cell, whose
    // height is 0 and not the 10 of an empty order cell.
    const DetailRecord nothing(std::shared_ptr<OrderDetailEntity>{});
    std::unique_ptr<CustomerDetailCell> cell(CustomerDetailCell::cellWithRecord(nothing, std::nullopt));
    EXPECT_EQ(cell->getCellHeight(), 0);
    EXPECT_EQ(CustomerDetailCell::heightOfRecord(nothing, std::nullopt), 0);
}

} // namespace
