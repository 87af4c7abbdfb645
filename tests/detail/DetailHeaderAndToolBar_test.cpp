/*
 * Checks the geometry, texts and taps of the detail page's header and of its bottom bar, both
 * placed in a real Window. The header takes a customer through setCustomerDetailData and shows it
 * on refreshUI_All, while the event labels can be refreshed by themselves. One header is refilled
 * several times within a test, so nothing may linger from the customer before. The bar is
 * initialised, added to the window and then refreshed, since its frame follows from the space
 * around it. Taps aimed at the window go through hit testing, as a finger would.
 */
#include "detail/CustomerDetailHeaderView.h"
#include "detail/TodoDetailToolBarFix.h"
#include "kit/widgets/CircleHeadView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShimmeringView.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QColor kCaption(190, 190, 190);

// The phone, the level and an undecided state are always filled, so a test changes just the field
// it is about. An empty location is the default and shows as "未知".
CustomerDetailEntity customer(const QString& name, const QString& location = QString()) {
    CustomerDetailEntity made;
    made.cid = 42;
    made.name = name;
    made.mobilelocation = location;
    made.phone = QStringLiteral("13800138000");
    made.marklevel = QStringLiteral("A级");
    made.tracestate = QStringLiteral("跟进中");
    return made;
}

class Taps : public QObject, public CustomerDetailHeaderViewDelegate {
public:
    int count = 0;
    void CustomerDetailHeaderViewDidTapped() override { ++count; }
};

class DetailHeaderTest : public testing::Test {
protected:
    // initView comes before any data is shown, and the window already holds the header when the
    // first refresh runs.
    void SetUp() override {
        window.makeKeyAndVisible();
        header->initView();
        window.addSubview(header);
    }

    void show(const CustomerDetailEntity& detail) {
        header->setCustomerDetailData(detail);
        header->refreshUI_All();
    }

    Window window;
    // Handed to the window in SetUp; the fixture does not delete it itself.
    CustomerDetailHeaderView* header = new CustomerDetailHeaderView;
};

TEST_F(DetailHeaderTest, ACustomerWithoutAPhoneShowsPhoneUnknownBesideTheBadge) {
    CustomerDetailEntity detail = customer(QStringLiteral("张三"));
    detail.phone.clear();
    show(detail);
    EXPECT_EQ(header->phone()->text(), "电话未知");
    EXPECT_EQ(header->phone()->frame(), QRectF(50, 82, 100, 20));
    EXPECT_EQ(header->phone()->textColor(), kCaption);
    // The same header gets a customer with a phone, which must replace the text for the missing
    // one.
    show(customer(QStringLiteral("张三")));
    EXPECT_EQ(header->phone()->text(), "13800138000");
}

TEST_F(DetailHeaderTest, TheBadgeShowsADecisiveStateElseTheLevelElseUnknown) {
    // 战败, 成交 and 到店 win over any level, so 成交 with "A级" shows "成交". 跟进中 is not decisive: it gives
    // way to the level "H级", and without a level the badge reads "未知".
    const struct {
        const char* state;
        const char* level;
        const char* badge;
    } cases[] = {{"战败", "H级", "战败"},  {"成交", "A级", "成交"}, {"到店", "", "到店"},
                 {"跟进中", "H级", "H级"}, {"跟进中", "", "未知"},  {"", "", "未知"}};
    for (const auto& each : cases) {
        CustomerDetailEntity detail = customer(QStringLiteral("张三"));
        detail.tracestate = QString::fromUtf8(each.state);
        detail.marklevel = QString::fromUtf8(each.level);
        show(detail);
        EXPECT_EQ(header->marklevel()->text(), QString::fromUtf8(each.badge))
            << each.state << " " << each.level;
    }
    EXPECT_EQ(header->marklevel()->frame(), QRectF(10, 82, 30, 20));
    EXPECT_EQ(header->marklevel()->borderColor(), kCaption);
    EXPECT_EQ(header->marklevel()->borderWidth(), 1);
}

TEST_F(DetailHeaderTest, NameAndPlaceShareOneLineWhenTheyFit200PointsElseThePlaceMovesBelow) {
    show(customer(QStringLiteral("张三")));
    EXPECT_FALSE(header->isTwoLine());
    // On one line the name label carries both parts, joined by three spaces; the location label is
    // left empty and its view collapses to height 0.
    EXPECT_EQ(header->name()->text(), "张三   未知");
    EXPECT_EQ(header->location()->text(), "");
    EXPECT_EQ(header->shimmeringNameView()->frame(), QRectF(80, 25, 200, 20));
    EXPECT_EQ(header->shimmeringLocationView()->frame(), QRectF(80, 45, 200, 0));
    EXPECT_EQ(header->shimmeringNameView()->contentView(), header->name());
    EXPECT_FALSE(header->shimmeringNameView()->isShimmering());

    // An alias goes in front with the real name in brackets. That text and the place no longer fit
    // 200 points together, so the place gets its own line, cut at the first space.
    CustomerDetailEntity longer = customer(QStringLiteral("欧阳娜娜"), QStringLiteral("广东 深圳"));
    longer.alias = QStringLiteral("深圳星驰老客户");
    show(longer);
    EXPECT_TRUE(header->isTwoLine());
    EXPECT_EQ(header->name()->text(), "深圳星驰老客户(欧阳娜娜)");
    EXPECT_EQ(header->location()->text(), "广东") << "the first word of the place";
    // The two 20-point lines take up 20 to 60, where the single line took up 25 to 45, so both
    // layouts are centred on the same height.
    EXPECT_EQ(header->shimmeringNameView()->frame(), QRectF(80, 20, 200, 20));
    EXPECT_EQ(header->shimmeringLocationView()->frame(), QRectF(80, 40, 200, 20));
    EXPECT_DOUBLE_EQ(header->location()->alpha(), 0.4);

    show(customer(QStringLiteral("李四"), QStringLiteral("北京")));
    EXPECT_FALSE(header->isTwoLine()) << "decided anew at every refresh";
    EXPECT_EQ(header->name()->text(), "李四   北京");
}

TEST_F(DetailHeaderTest, TheReminderLabelsShowOnlyWithAnEvent) {
    show(customer(QStringLiteral("张三")));
    EXPECT_TRUE(header->event()->isHidden());
    EXPECT_TRUE(header->eventTime()->isHidden());

    // The setters are followed by the refresh of each label; the checks read the labels after
    // both.
    header->setEventname(QStringLiteral("回访"));
    header->setEventtime(QStringLiteral("2024-05-01 10:00"));
    header->refreshUI_event();
    header->refreshUI_eventTime();
    EXPECT_FALSE(header->event()->isHidden());
    EXPECT_EQ(header->event()->text(), "回访");
    // The event label ends at 155 + 34 = 189 and the time begins ten points further, at 199.
    EXPECT_EQ(header->event()->frame(), QRectF(155, 82, 34, 20));
    EXPECT_EQ(header->eventTime()->frame(), QRectF(199, 82, 120, 20));
    EXPECT_EQ(header->eventTime()->text(), "2024-05-01 10:00");

    // Whether the time label shows depends on the event's name and not on the time itself, so an
    // empty time leaves an empty but visible label.
    header->setEventtime(QString());
    header->refreshUI_eventTime();
    EXPECT_FALSE(header->eventTime()->isHidden()) << "an event with no time still shows";
    EXPECT_EQ(header->eventTime()->text(), "");

    header->setEventname(QString());
    header->refreshUI_event();
    header->refreshUI_eventTime();
    EXPECT_TRUE(header->event()->isHidden());
    EXPECT_TRUE(header->eventTime()->isHidden());
}

TEST_F(DetailHeaderTest, TappingAnywhereOnTheHeaderTellsTheDelegateTheArrowIncluded) {
    Taps taps;
    header->setDelegate(&taps);
    show(customer(QStringLiteral("张三")));
    EXPECT_EQ(header->headview()->sex(), 0);
    Finger::tap(&window, QPointF(160, 30));
    EXPECT_EQ(taps.count, 1);
    // Converting to nullptr gives window coordinates, which a tap on the window needs. The arrow
    // lies inside the header, and its tap must count once, not twice.
    Finger::tap(&window, header->editBtn()->convertRect(header->editBtn()->bounds(), nullptr).center());
    EXPECT_EQ(taps.count, 2);
    const QRectF arrow = header->editBtn()->frame();
    // The arrow is as wide as it is high and ends 20 points before the right edge of 320.
    // Vertically it is centred in the upper 110 - 38 = 72 points.
    EXPECT_EQ(arrow.left(), 320 - arrow.height() - 20);
    EXPECT_EQ(arrow.top(), (110 - 38 - arrow.height()) / 2);
}

TEST(TodoDetailToolBarFix, ThreeWholePointButtonsFillTheBarOnANarrowScreenAndPassItOnAWideOne) {
    // Three units and two one-point gaps give the right edge of the last button: 3 * 106 + 2 = 320
    // fills the narrow bar exactly, while 3 * 125 + 2 = 377 passes the 375 points of the wide one
    // by two.
    const struct {
        double width;
        double unit;
        double lastRight;
    } screens[] = {{320, 106, 320}, {375, 125, 377}};
    for (const auto& screen : screens) {
        Window window(QRectF(0, 0, screen.width, 600));
        window.makeKeyAndVisible();
        auto* bar = new TodoDetailToolBarFix;
        bar->initView();
        window.addSubview(bar);
        bar->refreshUI_All();
        EXPECT_EQ(TodoDetailToolBarFix::getWidthUnit(), screen.unit);
        // The bar's top is at 600 - 60 - 45 = 495, which leaves 60 points free beneath it.
        EXPECT_EQ(bar->frame(), QRectF(0, 600 - 60 - 45, screen.width, 45));
        EXPECT_EQ(bar->phoneBtn()->frame(), QRectF(0, 1, screen.unit, 45));
        EXPECT_EQ(bar->smsBtn()->frame().left(), screen.unit + 1);
        EXPECT_EQ(bar->moreBtn()->frame().right(), screen.lastRight);
        EXPECT_EQ(bar->backgroundColor(), QColor(243, 243, 243));
    }
}

TEST(TodoDetailToolBarFix, EachButtonRunsItsOwnActionOnATap) {
    Window window;
    window.makeKeyAndVisible();
    auto* bar = new TodoDetailToolBarFix;
    bar->initView();
    window.addSubview(bar);
    bar->refreshUI_All();
    QStringList pressed;
    QObject owner;
    bar->addPhoneTarget(&owner, [&pressed] { pressed << "call"; });
    bar->addSmsTarget(&owner, [&pressed] { pressed << "sms"; });
    bar->addMoreTarget(&owner, [&pressed] { pressed << "note"; });
    // The buttons are tapped in another order than they stand in the bar, so the recorded order
    // proves that every action hangs on its own button.
    for (Button* button : {bar->moreBtn(), bar->phoneBtn(), bar->smsBtn()}) {
        Finger::tap(&window, button->convertRect(button->bounds(), nullptr).center());
    }
    EXPECT_EQ(pressed, (QStringList{"note", "call", "sms"}));
    EXPECT_EQ(bar->phoneBtn()->currentTitle(), "通话");
    EXPECT_EQ(bar->smsBtn()->currentTitle(), "短信");
    EXPECT_EQ(bar->moreBtn()->currentTitle(), "记录");

    // The list already holds three entries; a fourth would mean that the disabled button still ran
    // its action.
    bar->smsBtn()->setEnabled(false);
    Finger::tap(&window, bar->smsBtn()->convertRect(bar->smsBtn()->bounds(), nullptr).center());
    EXPECT_EQ(pressed.size(), 3) << "a disabled button does nothing";
}

} // namespace
