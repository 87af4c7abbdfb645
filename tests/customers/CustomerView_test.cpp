/*
 * Builds customer cards off screen from a hand-made entry and compares their texts, colours and
 * frames with values worked out here. The fixture fixes the time zone and the current time before
 * each test, and its card() takes an entry through setData, initView and refreshUI_All, the order
 * in which a new card is filled. A test then changes one or two fields of the sample entry and
 * reads the card's parts. Expected widths that depend on text are measured with the label's own
 * font, so they hold whatever font the machine has.
 */
#include "customers/CustomerView.h"

#include "kit/widgets/CircleHeadView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/QtPrinters.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

// 2026-06-15 12:00 in Beijing.
const QDateTime kNow(QDate(2026, 6, 15), QTime(12, 0), QTimeZone("Asia/Shanghai"));

// Gives seconds, not milliseconds, since that is what contacttime is filled with. The zone is
// named here, so the machine's own zone plays no part.
qint64 beijing(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Asia/Shanghai"))
        .toSecsSinceEpoch();
}

// The tests lean on these values: 跟进中 shows no state badge, and the contact time is on the same
// day as kNow. The reminder flag stays at its default, which the reminder test expects to show no
// mark.
CustomerBookEntity customer() {
    CustomerBookEntity entry;
    entry.cid = 7;
    entry.name = QStringLiteral("王小明");
    entry.marklevel = QStringLiteral("A级");
    entry.tracestate = QStringLiteral("跟进中");
    entry.contacttime = beijing(2026, 6, 15, 9, 30);
    entry.mobilelocation = QStringLiteral("北京");
    entry.specname = QStringLiteral("轩程 2.0T 豪华型");
    entry.lasttracerecord = QStringLiteral("周六来店试驾");
    return entry;
}

// Measures the text the label holds now, so call it after the card has been refreshed.
double textWidth(const Label* label) {
    return QFontMetricsF(label->font()).horizontalAdvance(label->text());
}

class CustomerCard : public testing::Test {
protected:
    // The labels 今天 and 昨天 depend on both the current time and the zone, so both are set before a
    // card is built.
    void SetUp() override {
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        Clock::setNow(kNow);
    }

    // At the default width of 320 the back view is 300 wide, the figure many expected frames start
    // from. The caller owns the card and has to keep it while reading its parts.
    std::unique_ptr<CustomerView> card(const CustomerBookEntity& entry, double width = 320) {
        auto view = std::make_unique<CustomerView>(width);
        view->setData(entry);
        view->initView();
        view->refreshUI_All();
        return view;
    }
};

// The colour is compared only when the badge is shown, so hidden cases leave it invalid.
struct StateCase {
    QString state;
    bool shown;
    QColor color;
};

// The last three cases hide the badge for different reasons: a real state that has no badge, a
// text that is no state, and a null string.
TEST_F(CustomerCard, OnlyDefeatDealAndStoreVisitShowAStateBadgeInTheirColours) {
    const QList<StateCase> cases{
        {QStringLiteral("战败"), true, QColor(215, 7, 7)},
        {QStringLiteral("成交"), true, QColor(104, 190, 64)},
        {QStringLiteral("到店"), true, QColor(0, 174, 255)},
        {QStringLiteral("跟进中"), false, QColor()},
        {QStringLiteral("未知"), false, QColor()},
        {QString(), false, QColor()},
    };
    for (const StateCase& state : cases) {
        CustomerBookEntity entry = customer();
        entry.tracestate = state.state;
        const auto view = card(entry);
        SCOPED_TRACE(state.state.toStdString());
        EXPECT_EQ(!view->state()->isHidden(), state.shown);
        if (state.shown) {
            EXPECT_EQ(view->state()->backgroundColor(), state.color);
            EXPECT_EQ(view->state()->borderColor(), state.color);
            EXPECT_EQ(view->state()->borderWidth(), 1);
            EXPECT_EQ(view->state()->textColor(), QColor(Qt::white));
            EXPECT_EQ(view->state()->text(), state.state);
        }
    }
}

// The parts follow one another with gaps of 5: the name ends at 60 + 75 = 135, the level starts at
// 140 and ends at 168, and the state starts at 173.
TEST_F(CustomerCard, ALongNameIsCutTo75PointsAndTheBadgesFollowIt) {
    CustomerBookEntity entry = customer();
    entry.name = QStringLiteral("欧阳诸葛长长长长长名字");
    entry.tracestate = QStringLiteral("到店");
    const auto view = card(entry);
    EXPECT_EQ(view->name()->frame(), QRectF(60, 0, 75, 45));
    EXPECT_EQ(view->level()->frame(), QRectF(140, 15, 28, 15));
    EXPECT_EQ(view->level()->backgroundColor(), QColor(231, 182, 33));
    EXPECT_EQ(view->state()->frame().x(), 173);
    EXPECT_DOUBLE_EQ(view->state()->frame().width(), textWidth(view->state()) + 3);
}

struct BadgeRoomCase {
    double cardWidth;
    bool shrunk;
};

// Taking the badge's left edge of 173 from the test above, a card of 320 has a back view of 300
// and lets the badge reach 270, which is ample. A card of 240 has a back view of 220, so the badge
// must end at 190 and gets 17 points, less than its text needs.
TEST_F(CustomerCard, TheStateBadgeShrinksToLeave30PointsToTheCardsRightEdge) {
    for (const BadgeRoomCase& room : {BadgeRoomCase{320, false}, BadgeRoomCase{240, true}}) {
        CustomerBookEntity entry = customer();
        entry.name = QStringLiteral("欧阳诸葛长长长长长名字");
        entry.tracestate = QStringLiteral("到店");
        const auto view = card(entry, room.cardWidth);
        const double back = room.cardWidth - 20;
        const QRectF badge = view->state()->frame();
        SCOPED_TRACE(room.cardWidth);
        EXPECT_EQ(view->backView()->frame(), QRectF(10, 1, back, 118));
        if (room.shrunk) {
            EXPECT_LT(badge.width(), textWidth(view->state()) + 3);
            EXPECT_DOUBLE_EQ(back - badge.right(), CustomerView::kBadgeRoom);
        } else {
            EXPECT_DOUBLE_EQ(badge.width(), textWidth(view->state()) + 3);
            EXPECT_GT(back - badge.right(), CustomerView::kBadgeRoom);
        }
    }
}

TEST_F(CustomerCard, AnEntryWithoutACarShowsThatTheCarIsUnknown) {
    CustomerBookEntity entry = customer();
    EXPECT_EQ(card(entry)->wishCar()->text(), QStringLiteral("轩程 2.0T 豪华型"));
    entry.specname.clear();
    EXPECT_EQ(card(entry)->wishCar()->text(), QStringLiteral("意向车型未知"));
}

struct TimeCase {
    qint64 contact;
    QString label;
};

// The second case is under 24 hours before kNow and still reads 昨天, so the calendar day decides,
// not the hours passed. The year appears once it differs from the current one.
TEST_F(CustomerCard, TheContactTimeSaysTodayYesterdayTheDateOrTheYearAndSitsAtTheRightEdge) {
    const QList<TimeCase> cases{
        {beijing(2026, 6, 15, 9, 30), QStringLiteral("今天 09:30")},
        {beijing(2026, 6, 14, 18, 45), QStringLiteral("昨天 18:45")},
        {beijing(2026, 3, 5, 14, 20), QStringLiteral("03-05 14:20")},
        {beijing(2024, 11, 2, 8, 5), QStringLiteral("2024-11-02 08:05")},
    };
    for (const TimeCase& time : cases) {
        CustomerBookEntity entry = customer();
        entry.contacttime = time.contact;
        const auto view = card(entry);
        EXPECT_EQ(view->time()->text(), time.label);
        const double width = textWidth(view->time());
        EXPECT_EQ(view->time()->frame(), QRectF(300 - width - 5, 0, width, 45));
        EXPECT_EQ(view->time()->textColor(), QColor(186, 186, 186));
    }
}

// Both entries have the same place, so the province width measured on the fresh card also serves
// for the reused one.
TEST_F(CustomerCard, AReusedCardHidesTheReminderMarkButKeepsTheCarNarrowed) {
    const QSizeF mark = ImageNamed::size(QStringLiteral("Event"));
    CustomerBookEntity withReminder = customer();
    withReminder.hadEventLabel = 1;
    CustomerBookEntity without = customer();
    without.cid = 8;

    const auto fresh = card(without);
    const double province = fresh->province()->frame().width();
    EXPECT_TRUE(fresh->eventLabel()->isHidden());
    EXPECT_DOUBLE_EQ(fresh->wishCar()->frame().width(), 300 - province - 65)
        << "a mark never shown takes no room";

    const auto reused = card(withReminder);
    EXPECT_FALSE(reused->eventLabel()->isHidden());
    EXPECT_EQ(reused->eventLabel()->frame(), QRectF(QPointF(15, 60), mark));
    // The mark takes its left margin of 15 plus its own width away from the car's text.
    const double narrowed = 300 - (15 + mark.width()) - province - 65;
    EXPECT_DOUBLE_EQ(reused->wishCar()->frame().width(), narrowed);

    // Reuse means new data and a refresh without a second initView, so whatever the first entry
    // left in the layout is still there.
    reused->setData(without);
    reused->refreshUI_All();
    EXPECT_TRUE(reused->eventLabel()->isHidden());
    EXPECT_EQ(reused->name()->text(), QStringLiteral("王小明"));
    EXPECT_DOUBLE_EQ(reused->wishCar()->frame().width(), narrowed) << "the mark's room sticks";
    EXPECT_EQ(reused->lastNotes()->frame(), QRectF(44, 82, 300 - 59, 24));
}

TEST_F(CustomerCard, TheHeadShowsAWomanForAnyNonZeroSex) {
    // The pairs are the entry's sex and the one the head shows: 2 is shown as 1.
    for (const auto& [sex, shown] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 1}}) {
        CustomerBookEntity entry = customer();
        entry.sex = sex;
        const auto view = card(entry);
        EXPECT_EQ(view->headView()->sex(), shown) << sex;
        EXPECT_EQ(view->headView()->frame(), QRectF(7, -2, 50, 50));
    }
}

} // namespace
