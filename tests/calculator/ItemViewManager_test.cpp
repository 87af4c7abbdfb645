/*
 * Checks which rows the calculator lists, in what order and with what data, by calling
 * ItemViewManager's list functions on the fixture's model and reading the rows they return. Lists
 * for the time before a count are built first; countWorkedExample() then fills the model, and the
 * result lists are built from it. After a change to the model the tests build a list anew. The
 * heights by type and the text rules of ItemAmountFormat are checked against fixed tables.
 */
#include "calculator/ItemAmountFormat.h"
#include "calculator/ItemViewManager.h"

#include "calculator/CalculatorFixture.h"

#include <QLocale>

namespace {

// Reduces a list to its type numbers, so that one comparison covers order and length alike.
QList<int> typesOf(const ItemViewManager::Rows& rows) {
    QList<int> types;
    for (const ItemViewData& row : rows) {
        types << row.type();
    }
    return types;
}

// The ten cover rows that all three result lists share: type 2 where a row opens a picker, 12
// where it has only an amount.
const QList<int> kCoverTypes = {2, 12, 12, 2, 12, 12, 12, 12, 2, 12};

class ItemViewManagerTest : public CalculatorFixture {
protected:
    void SetUp() override {
        CalculatorFixture::SetUp();
        // ItemAmountFormat groups by the default locale, so the expected commas need a fixed one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    using M = ItemViewManager;
};

TEST_F(ItemViewManagerTest, EachTabListsItsRowsBeforeAndAfterTheFirstCount) {
    struct Case {
        const char* list;
        ItemViewManager::Rows rows;
        QList<int> types;
    };
    const Case before[] = {
        {"A full payment", M::typesFullAmount(*model_), {1, 3, 4}},
        {"A full payment, no car", M::typesFullAmoutHadNotice(*model_), {1, 3, 4}},
        {"A insurance", M::typesInsurance(*model_), {1, 3, 4}},
        {"A insurance, no car", M::typesInsuranceHadNotice(*model_), {1, 3, 4}},
        {"B loan", M::typesLoan(*model_), {1, 3, 6, 7, 5, 4}},
        {"B loan, no car", M::typesLoanHadNotice(*model_), {1, 3, 6, 7, 5, 4}},
    };
    for (const Case& c : before) {
        EXPECT_EQ(typesOf(c.rows), c.types) << c.list;
    }
    // Has to stay between the two tables: the lists above are those of an uncounted model, the
    // ones below need its figures.
    countWorkedExample();
    const Case after[] = {
        {"C", M::typesFullAmountResult(*model_),
         QList<int>{9, 3, 11, 12, 3, 2, 2, 11, 13} + kCoverTypes + QList{14}},
        {"D", M::typesLoanResult(*model_),
         QList<int>{15, 3, 2, 5, 16, 12, 12, 2, 2, 16, 13} + kCoverTypes + QList{14}},
        {"E", M::typesInsuranceResult(*model_), QList<int>{17, 3, 11, 2, 11, 13} + kCoverTypes + QList{14}},
    };
    for (const Case& c : after) {
        EXPECT_EQ(typesOf(c.rows), c.types) << c.list;
    }
    // Own rows, covers and the closing row: 9 + 10 + 1, 11 + 10 + 1 and 6 + 10 + 1. The literal
    // totals would also catch a cover dropped from both the lists and kCoverTypes.
    EXPECT_EQ(M::typesFullAmountResult(*model_).size(), 20);
    EXPECT_EQ(M::typesLoanResult(*model_).size(), 22);
    EXPECT_EQ(M::typesInsuranceResult(*model_).size(), 17);
}

TEST_F(ItemViewManagerTest, BeforeACountTheLoanTabShowsTheRatioItself) {
    const auto rows = M::typesLoan(*model_);
    EXPECT_EQ(rows[1].elements(), QVariantList({"裸车售价(元)", "", "bi", 1}));
    // text() and element() count from 1 where elements() counts from 0, so text(1) is the title.
    EXPECT_EQ(rows[3].text(1), "首付款");
    EXPECT_EQ(rows[3].text(2), "30%");
    EXPECT_EQ(rows[3].text(4), "pressChooseShouFuKuan:");
    // An index from zero: 2 is the button titled "3", thus 36 months.
    EXPECT_EQ(rows[4].element(2).toLongLong(), 2);
    EXPECT_EQ(rows[5].text(2), "pressCount:");
    // The pad row carries its height as data, the same 14 that heightOfItem gives for type 6.
    EXPECT_EQ(rows[2].element(1).toInt(), 14);

    // Index 1 moves the ratio from 30% to 40%; index 4 goes into the choice row as it is.
    model_->chooseShouFuKuan(1);
    model_->chooseHuanKuanNianXian(4);
    const auto chosen = M::typesLoan(*model_);
    EXPECT_EQ(chosen[3].text(1), "首付款");
    EXPECT_EQ(chosen[3].text(2), "40%");
    EXPECT_EQ(chosen[4].element(2).toLongLong(), 4);
}

TEST_F(ItemViewManagerTest, AfterTheWorkedExampleTheRowsCarryItsFigures) {
    countWorkedExample();
    const auto full = M::typesFullAmountResult(*model_);
    // The price of 100000 plus 10277 of necessary costs plus 4654 of commercial insurance. The
    // 10277 is itself 8547 + 500 + 280 + 950.
    EXPECT_EQ(full[0].elements(), QVariantList({"全款总价", "114931"}));
    EXPECT_EQ(full[2].elements(), QVariantList({"必要花费", "10277"}));
    EXPECT_EQ(full[3].elements(), QVariantList({"购置税", "8547", -1}));
    EXPECT_EQ(full[4].elements(), QVariantList({"上牌费用", "500", "bi", 2}));
    EXPECT_EQ(full[5].text(2), "280");
    EXPECT_EQ(full[6].text(4), "pressChooseCompulsoryInsurance:");
    EXPECT_EQ(full[7].elements(), QVariantList({"商业保险", "4654"}));
    EXPECT_EQ(full[8].element(1).toInt(), 3);
    EXPECT_EQ(full[9].elements(), QVariantList({"第三者责任险", "746", "yjiantou",
                                                "pressChooseThirdPartyLiabilityInsurance:", 3}));
    EXPECT_EQ(full[10].elements(), QVariantList({"车辆损失险", "1547", 3}));
    EXPECT_EQ(full[19].elements(), QVariantList({"计算结果仅供参考, 实际费用以当地缴费为准", "pressClear:"}));

    const auto loan = M::typesLoanResult(*model_);
    // Down payment: 30000 + 10277 + 4654 = 44931. The 36 payments of 2150 make 77400, which is
    // 7400 more than the 70000 borrowed, and 114931 + 7400 = 122331.
    EXPECT_EQ(loan[0].elements(), QVariantList({"首付金额", "44931", "月供(36个月)", "2150", "共计", "122331",
                                                "多花费", "7400", 6}));
    EXPECT_EQ(loan[2].elements(),
              QVariantList({"首付款(30%)", "30000", "yjiantou", "pressChooseShouFuKuan:", -1}));
    // The fee is an editable field in the full payment list, but a type 12 row with code -1 here.
    EXPECT_EQ(loan[6].elements(), QVariantList({"上牌费用", "500", -1}));
    EXPECT_EQ(loan[21].element(3).toInt(), 3);

    const auto insurance = M::typesInsuranceResult(*model_);
    // Commercial and compulsory insurance, 4654 + 950 = 5604; nine tenths of that is 5043.6,
    // carried as 5044.
    EXPECT_EQ(insurance[0].elements(), QVariantList({"新车保险指导价", "5604", "新车9折优惠价", "5044"}));
    EXPECT_EQ(insurance[2].elements(), QVariantList({"强制保险", "950"}));
}

TEST_F(ItemViewManagerTest, CoverRowsCarryTheCurrentPresetAsTheirSwitchCode) {
    countWorkedExample();
    model_->pressEconomicInsurance();
    const auto rows = M::typesInsuranceResult(*model_);
    EXPECT_EQ(rows[5].element(1).toInt(), 1);
    // The covers follow the six rows of this list's own, so they are rows 6 to 15. The code is the
    // last element: the fifth in type 2, which has an icon and an action before it, and the third
    // in type 12.
    for (int row = 6; row < 16; ++row) {
        const ItemViewData& cover = rows[row];
        EXPECT_EQ(cover.element(cover.type() == 2 ? 5 : 3).toInt(), 1) << row;
    }
    // The fourth cover carries a negative amount under this preset, the form in which a cover is
    // off.
    EXPECT_EQ(rows[9].text(2), "-1");
}

// Literal numbers on purpose: the factory's test compares the views only with this same function,
// so a wrong height would pass there.
TEST_F(ItemViewManagerTest, HeightsByType) {
    const std::pair<int, int> heights[] = {
        {1, 40},  {2, 50},  {3, 50},  {4, 105}, {5, 50},  {6, 14},  {7, 50},  {8, 50}, {9, 60}, {10, 50},
        {11, 50}, {12, 50}, {13, 50}, {14, 65}, {15, 60}, {16, 50}, {17, 60}, {0, 0},  {18, 0}, {-1, 0},
    };
    for (const auto& [type, height] : heights) {
        EXPECT_EQ(M::heightOfItem(type), height) << type;
    }
}

// The two functions differ only below zero, where groupedUnlessEmpty() keeps the sign and shown()
// gives 0. Text without a leading number counts as 0, while empty text stays empty.
TEST_F(ItemViewManagerTest, AmountsShowTheirLeadingIntegerGroupedUnderTheSignRule) {
    struct Case {
        const char* value;
        const char* grouped;
        const char* shown;
    };
    const Case cases[] = {
        {"114931", "114,931", "114,931"},
        {"1547.6", "1,547", "1,547"},
        {"abc", "0", "0"},
        {"", "", ""},
        {"-1547", "-1,547", "0"},
        {"-1", "-1", "0"},
        {"0", "0", "0"},
        {"2147483647", "2,147,483,647", "2,147,483,647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemAmountFormat::groupedUnlessEmpty(c.value), c.grouped) << c.value;
        EXPECT_EQ(ItemAmountFormat::shown(c.value), c.shown) << c.value;
    }
    // The locale is read at the time of the call, so a new default takes effect at once.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ItemAmountFormat::shown("114931"), "114.931");
}

} // namespace
