/*
 * Checks a customer's evaluation from raw analysis rows up to the bubble a tap opens. The helpers
 * build rows as key/value lists; MAnalyseData drops the incomplete ones and numbers the rest,
 * CustomerComment draws them as rows, and a wished-cars row is turned into CarObj values that a
 * CarListView lays out. The first tests check the preparation, the car list and the sorting
 * without a window. The Evaluation tests then run the whole screen, where the rows must be
 * prepared before the screen receives them and laid out before frames are read or buttons tapped.
 */
#include "detail/CarListView.h"
#include "detail/CustomerComment.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/DrawView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <gtest/gtest.h>

namespace {

MClientAnalyseDataBaseDatasItem item(const QString& key, const QString& value) {
    MClientAnalyseDataBaseDatasItem made;
    made.dataKey = key;
    made.dataVal = value;
    return made;
}

// Type and details matter separately: details give a row its arrow and button, while the type
// decides whether a tap opens anything. The defaults make a plain row with neither arrow nor
// button.
MClientAnalyseData row(const QString& title, const QString& content, const QString& type = QStringLiteral("1"),
                       QList<QList<MClientAnalyseDataBaseDatasItem>> details = {}) {
    MClientAnalyseData made;
    made.title = title;
    made.content = content;
    made.type = type;
    made.detailDatas = std::move(details);
    return made;
}

// The wished-cars row: one detail list per (series, rank), the customer's own car at `own`.
MClientAnalyseData wishedCarsRow(const QList<QPair<QString, int>>& cars, int own) {
    // The cars keep the order in which the caller lists them, so a test can hand them over
    // unsorted.
    QList<QList<MClientAnalyseDataBaseDatasItem>> details;
    for (const auto& [series, rank] : cars) {
        details.append({item("car_sri", series), item("car_sp", QStringLiteral("2024款 1.5T")),
                        item("car_rk", QString::number(rank))});
    }
    MClientAnalyseData made = row(QStringLiteral("意向车型"), QStringLiteral("星驰"), QStringLiteral("5"), details);
    // The customer's own rank travels in baseDatas under attn_rk, apart from the cars in
    // detailDatas. It is a rank and not a position in the list: with `own` 2 the car whose car_rk
    // is "2" is highlighted, wherever it was listed.
    made.baseDatas = {item("attn_rk", QString::number(own))};
    return made;
}

TEST(MAnalyseDataTest, PreparingKeepsTheCompleteRowsAndNumbersThemAmongThemselves) {
    // One detail is enough to turn the third field of an Entry to true; the fourth field is the
    // row's number after the incomplete ones are gone.
    const QList<QList<MClientAnalyseDataBaseDatasItem>> someDetails{{item("car_rk", "1")}};
    const struct {
        const char* name;
        QList<MClientAnalyseData> rows;
        QList<MAnalyseData::Entry> entries;
    } cases[] = {
        {"nothing", {}, {}},
        {"all incomplete", {row("", "x"), row("预算", "")}, {}},
        {"first dropped",
         {row("竞品", ""), row("意向车型", "星驰", "5", someDetails), row("预算", "10-15万")},
         {{"意向车型", "星驰", true, 0}, {"预算", "10-15万", false, 1}}},
        {"middle dropped",
         {row("预算", "10-15万"), row("", "空标题"), row("关注", "油耗", "2", someDetails)},
         {{"预算", "10-15万", false, 0}, {"关注", "油耗", true, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MAnalyseData analyse;
        analyse.analyseDatas = c.rows;
        // Besides filling analyseDatasArrayModify this shortens analyseDatas itself, which is why
        // both sizes are compared below.
        analyse.makeAnalyseDatasDic();
        EXPECT_EQ(analyse.analyseDatasArrayModify, c.entries);
        // An ASSERT, because the loop indexes both lists with the same k and would run past the
        // end of the shorter one.
        ASSERT_EQ(analyse.analyseDatas.size(), c.entries.size());
        // With the first of three rows dropped, "预算" moves from position 2 to 1 in both lists. If
        // the numbers still counted the dropped row, an entry would lead to the wrong row.
        for (qsizetype k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(analyse.analyseDatas[k].title, c.entries[k].title) << "row and entry " << k << " belong together";
        }
    }
}

TEST(CarListViewTest, FourCarsWithTheSecondHighlightedShowAllFourWithoutALineUnderTheLast) {
    const QList<CarObj> cars{{"星驰/A", "1"}, {"星驰/B", "2"}, {"星驰/C", "3"}, {"星驰/D", "4"}};
    // The second argument is the rank to highlight, so 2 means the car with index "2", which
    // stands at position 1 in the labels and badges.
    CarListView list(cars, 2, QRectF(0, 0, 290, 200));
    ASSERT_EQ(list.badges().size(), 4);
    QStringList ranks;
    for (const auto& badge : list.badges()) {
        ranks.append(badge->currentTitle());
    }
    EXPECT_EQ(ranks, (QStringList{"1", "2", "3", "4"}));
    for (int k = 0; k < 4; ++k) {
        const QColor expected = k == 1 ? KQFlatSettings::wishedCarHighlight() : KQFlatSettings::wishedCarName();
        EXPECT_EQ(list.nameLabels()[k]->textColor(), expected) << k;
    }
    EXPECT_EQ(list.badges()[1]->titleColorForState(Control::Normal), KQFlatSettings::wishedCarHighlight());
    EXPECT_EQ(list.lines().size(), 3);
    // Three lines for four cars: the last line must lie above the fourth name, so it separates the
    // third car from the fourth.
    EXPECT_LT(list.lines().last()->frame().top(), list.nameLabels().last()->frame().top());
    EXPECT_EQ(list.dot(), nullptr);
}

TEST(CarListViewTest, CarCountsAndHighlightsDecideWhatShows) {
    // At most four cars show. Up to three cars get one line fewer than there are cars, but with
    // five or more the fourth is underlined too, giving 4 lines. The dot needs an own rank beyond
    // the first four as well as enough cars: rank 7 of 7 shows it, rank 4 of 5 does not, rank 9
    // among three cars does not, and neither does rank 0, which matches no car.
    const struct {
        const char* name;
        int cars;
        int highlight;
        int shown;
        int lines;
        bool dot;
    } cases[] = {
        {"one", 1, 1, 1, 0, false},  {"three", 3, 9, 3, 2, false},     {"five, own in top four", 5, 4, 4, 4, false},
        {"own beyond four", 7, 7, 4, 4, true}, {"no own rank", 6, 0, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CarObj> cars;
        for (int rank = 1; rank <= c.cars; ++rank) {
            cars.append({QStringLiteral("凌云/款%1").arg(rank), QString::number(rank)});
        }
        CarListView list(cars, c.highlight, QRectF(0, 0, 290, 300));
        EXPECT_EQ(list.nameLabels().size(), c.shown);
        EXPECT_EQ(list.lines().size(), c.lines);
        EXPECT_EQ(list.dot() != nullptr, c.dot);
    }
}

TEST(CarListViewTest, RanksOneTwoThreeAndSevenWithSevenHighlightedShowTheDotAndTheSeventhInOrange) {
    // The list holds just four cars, yet the last has rank 7. The dot therefore depends on the
    // rank and not on the number of cars, and it stands for the gap between 3 and 7.
    const QList<CarObj> cars{{"岳川/A", "1"}, {"岳川/B", "2"}, {"岳川/C", "3"}, {"岳川/G", "7"}};
    CarListView list(cars, 7, QRectF(0, 0, 290, 240));
    ASSERT_NE(list.dot(), nullptr);
    EXPECT_FALSE(list.dot()->image().isNull());
    ASSERT_EQ(list.badges().size(), 4);
    EXPECT_EQ(list.badges()[3]->currentTitle(), QStringLiteral("7"));
    EXPECT_EQ(list.nameLabels()[3]->textColor(), KQFlatSettings::wishedCarHighlight());
    // The two comparisons pin the dot between the third name and the fourth without fixing exact
    // coordinates.
    EXPECT_LT(list.dot()->frame().bottom(), list.nameLabels()[3]->frame().top());
    EXPECT_GT(list.dot()->frame().top(), list.nameLabels()[2]->frame().bottom());
    // Four cars ranked 1 to 4 have three lines; here the dot brings one more.
    EXPECT_EQ(list.lines().size(), 4) << "under the first three and under the dot";
}

TEST(CustomerCommentTest, CarsThatArriveOutOfOrderAreSortedAndMissingKeysReadEmpty) {
    MClientAnalyseData wished = wishedCarsRow({{"北辰", 3}, {"华岳", 1}, {"凌云", 2}}, 1);
    // This car has a series but neither car_sp nor car_rk. Its empty rank sorts before "1", and
    // its name keeps the slash that joins series and spec, hence "星驰/".
    wished.detailDatas.append({item("car_sri", "星驰")});
    const QList<CarObj> cars = CustomerComment::wishedCars(wished);
    QStringList names;
    QStringList ranks;
    for (const CarObj& car : cars) {
        names.append(car.name);
        ranks.append(car.index);
    }
    EXPECT_EQ(ranks, (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(names.first(), QStringLiteral("星驰/")) << "a car without spec or rank";
    EXPECT_EQ(names[1], QStringLiteral("华岳/2024款 1.5T"));
}

class Evaluation : public CustomerDetailFixture {
protected:
    CustomerComment* openScreen(const QList<MClientAnalyseData>& rows) {
        MAnalyseData analyse;
        analyse.analyseDatas = rows;
        // The preparation has to come before setAnalyseDatas, since the screen takes its rows from
        // the prepared data.
        analyse.makeAnalyseDatasDic();
        auto* screen = new CustomerComment;
        screen->setAnalyseDatas(analyse);
        stack->pushViewController(screen, false);
        // Without this layout pass the tests could read frames and tap buttons before the rows are
        // in place.
        window.layoutIfNeeded();
        return screen;
    }

    // Four rows go in and three come out, because the first has no content. Afterwards the wished
    // cars are row 0, the budget without details is row 1, and the type "2" row with details is
    // row 2. The cars start with rank 2, so the sorting shows in the bubble as well.
    static QList<MClientAnalyseData> sample() {
        return {row(QStringLiteral("竞品对比"), QString()),
                wishedCarsRow({{"星驰岚途", 2}, {"北辰远征", 1}, {"凌云逸风", 3}, {"华岳锦程", 4}, {"岳川青山", 5}}, 2),
                row(QStringLiteral("购车预算"), QStringLiteral("15-20万")),
                row(QStringLiteral("关注重点"), QStringLiteral("油耗、后排空间"), QStringLiteral("2"),
                    {{item("car_rk", "1")}})};
    }
};

TEST_F(Evaluation, RowsAre45PointsHighWithAnArrowOnlyWhenTheyHaveDetails) {
    CustomerComment* screen = openScreen(sample());
    // Opening the screen must record its page view exactly once.
    EXPECT_EQ(recorded(QStringLiteral("View_CustomerForecastPage")), 1);
    DrawView* rows = screen->drawView();
    ASSERT_EQ(rows->numberOfRow(), 3) << "the row without content is not shown";
    EXPECT_EQ(rows->frame(), QRectF(0, CustomerComment::kStripHeight, 320, 3 * DrawView::kRowHeight));
    const bool details[] = {true, false, true};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows->hasArrow(k), details[k]);
        EXPECT_EQ(rows->rowButton(k) != nullptr, details[k]);
        // A row without details has a null button, so its frame and tag are checked only when
        // there is one.
        if (Button* button = rows->rowButton(k)) {
            // The button starts one point below the top of its row: with a row height of 45, row 2
            // begins at 90 and its button at 91. The tag is the row number that buttonDidClicked
            // works with.
            EXPECT_EQ(button->frame(), QRectF(0, DrawView::kRowHeight * k + 1, 320, DrawView::kRowHeight));
            EXPECT_EQ(button->tag(), k);
        }
        EXPECT_EQ(rows->titleLabel(k)->frame().top(), DrawView::kRowHeight * k + 15);
    }
    EXPECT_EQ(rows->titleLabel(0)->text(), QStringLiteral("意向车型"));
}

TEST_F(Evaluation, TheWishedCarsBubbleOpensClosesAndOpensAgain) {
    CustomerComment* screen = openScreen(sample());
    Button* wished = screen->drawView()->rowButton(0);
    Finger::tap(wished);
    ASSERT_EQ(screen->visiblePopTipViews().size(), 1);
    EXPECT_EQ(screen->currentPopTipViewTarget(), wished);
    ASSERT_NE(screen->carListView(), nullptr);
    // The own rank as read from attn_rk. The sorted list puts 北辰远征 with rank 1 first, so the
    // highlighted car is at position 1.
    EXPECT_EQ(screen->index(), 2);
    EXPECT_EQ(screen->carListView()->badges().size(), 4);
    EXPECT_EQ(screen->carListView()->nameLabels()[0]->text(), QStringLiteral("北辰远征/2024款 1.5T"));
    EXPECT_EQ(screen->carListView()->nameLabels()[1]->textColor(), KQFlatSettings::wishedCarHighlight());
    // A QPointer turns null when its object is deleted, so the check after closing can accept a
    // bubble that is deleted as well as one that is merely taken off its superview.
    const QPointer<PopTipView> first = screen->visiblePopTipViews().first();
    EXPECT_TRUE(first->pointsUp());
    // The button's bounds are converted to the coordinates of the screen's view before comparing;
    // the bubble has to begin at or below the button's bottom edge.
    EXPECT_GE(first->frame().top(), wished->convertRect(wished->bounds(), screen->view()).bottom());

    Finger::tap(wished);
    EXPECT_TRUE(screen->visiblePopTipViews().isEmpty());
    EXPECT_EQ(screen->currentPopTipViewTarget(), nullptr);
    EXPECT_TRUE(first.isNull() || !first->superview()) << "the bubble is gone";

    Finger::tap(wished);
    EXPECT_EQ(screen->visiblePopTipViews().size(), 1);
    EXPECT_EQ(screen->currentPopTipViewTarget(), wished);

    // The second way to close. It must clear the target too, and the next tap on the row must open
    // a bubble again instead of counting as another close.
    Finger::tap(screen->visiblePopTipViews().first());
    EXPECT_TRUE(screen->visiblePopTipViews().isEmpty()) << "a tap on the bubble closes it";
    EXPECT_EQ(screen->currentPopTipViewTarget(), nullptr);
    Finger::tap(wished);
    EXPECT_EQ(screen->visiblePopTipViews().size(), 1);
}

TEST_F(Evaluation, ARowOfAnotherTypeWithDetailsShowsItsPressedStateButOpensNothing) {
    CustomerComment* screen = openScreen(sample());
    Button* other = screen->drawView()->rowButton(2);
    bool pressedLook = false;
    // The highlight lasts only while the finger is down, so it is read inside touchDown; once tap
    // returns it is already gone.
    QObject::connect(other, &Control::touchDown, other, [&] { pressedLook = other->isHighlighted(); });
    Finger::tap(other);
    EXPECT_TRUE(pressedLook);
    EXPECT_FALSE(other->isHighlighted());
    EXPECT_TRUE(screen->visiblePopTipViews().isEmpty());

    // The handler is called directly with tags that no row has. With rows 0 to 2, the tag 3 is the
    // first one past the end and -1 the first one before the start.
    Button stray;
    for (int tag : {-1, 3, 99}) {
        stray.setTag(tag);
        screen->buttonDidClicked(&stray);
    }
    EXPECT_TRUE(screen->visiblePopTipViews().isEmpty()) << "tags outside the rows open nothing";
}

TEST_F(Evaluation, FromTheDetailPageAfterConsentTheServersEvaluationShowsWithItsBubble) {
    // The consent is stored on the fake server before the page opens, so the tap on the comment
    // button can lead to the evaluation.
    server.withData([](FakeData& data) { data.evaluationConsents.insert(kMe); });
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    Finger::tap(page->commentBtn());
    // The screen does not have to be there when the tap returns, so the test waits until it is on
    // top of the stack.
    ASSERT_TRUE(waitFor([&] { return top<CustomerComment>() != nullptr; }));
    window.layoutIfNeeded();
    CustomerComment* screen = top<CustomerComment>();
    ASSERT_EQ(screen->drawView()->numberOfRow(), 3);
    // In the server's data the wished cars are the second row left, unlike in sample(), where they
    // are the first.
    Finger::tap(screen->drawView()->rowButton(1));
    ASSERT_EQ(screen->visiblePopTipViews().size(), 1);
    window.layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("detail-evaluation")).isEmpty());
}

} // namespace
