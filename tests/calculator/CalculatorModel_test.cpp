/*
 * Tests the car-cost calculator from the typed price to the loan total. A test sets a price,
 * presses count or makes a choice, and reads the results back as strings of whole yuan. Choices
 * reach count() through the fixture's hook, which also tallies its calls, so a test can tell one
 * recompute from none or two. Figures build on each other: premiums feed the deductible waiver,
 * then the insurance total, the full payment, the down payment and the loan total, so a changed
 * premium moves many expected values. Vehicle tax depends on the month, which the fixture sets to
 * June.
 */
#include "calculator/CalculatorModel.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorFixture.h"
#include "calculator/CalculatorTables.h"

#include <cmath>
#include <limits>

namespace {

using Getter = QString (CalculatorModel::*)() const;

// One expected result: a label for the failure message, the getter to call and the text it must
// return.
struct Figure {
    const char* name;
    Getter get;
    const char* expected;
};

class CalculatorModelTest : public CalculatorFixture {};

// The totals can be checked by hand. Necessary costs are 8547 + 500 + 280 + 950 = 10277, and the
// ten covers add up to 4654. Full payment is 100000 + 10277 + 4654 = 114931; the down payment
// replaces the price with its 30 %, giving 44931. The loan total is 44931 + 36 × 2150 = 122331,
// which is 7400 above the full payment. New-car insurance is 950 + 4654 = 5604, and 90 % of it,
// 5043.6, rounds to 5044.
TEST_F(CalculatorModelTest, TheWorkedExampleGivesEveryFigure) {
    countWorkedExample();
    const Figure figures[] = {
        {"vehicle-and-vessel tax", &CalculatorModel::getBaseVehicleVesselUsedTax, "280"},
        {"third party", &CalculatorModel::getThirdPartyLiabilityInsurance, "746"},
        {"no-fault", &CalculatorModel::getWuGuoZeRenXian, "149"},
        {"theft", &CalculatorModel::getTheftAndRobberyInsurance, "553"},
        {"glass", &CalculatorModel::getBoLiDanDuPoSuiXian, "150"},
        {"spontaneous combustion", &CalculatorModel::getSpontaneousLossInsurance, "150"},
        {"scratch", &CalculatorModel::getBodyScratchInsurance, "400"},
        {"wading", &CalculatorModel::getWadingInsurance, "75"},
        {"deductible waiver", &CalculatorModel::getSpecialFaithItemOfExceptingFranchise, "634"},
        {"passengers", &CalculatorModel::getPassengersLiabilityInsurance, "250"},
        {"purchase tax", &CalculatorModel::getBasePurchaseTax, "8547"},
        {"licence-plate fee", &CalculatorModel::getBaseBuyLicenseCost, "500"},
        {"compulsory insurance", &CalculatorModel::getBaseCompulsoryInsuranceCost, "950"},
        {"necessary costs", &CalculatorModel::getBaseAll, "10277"},
        {"vehicle damage", &CalculatorModel::getVehicleDamageInsuranceXian, "1547"},
        {"commercial insurance", &CalculatorModel::getInsuranceAll, "4654"},
        {"full payment", &CalculatorModel::getAllPay, "114931"},
        {"down payment", &CalculatorModel::getDownPayment, "44931"},
        {"bare share of the down payment", &CalculatorModel::getDownPaymentBare, "30000"},
        {"ratio label", &CalculatorModel::getDownPaymentRate, "30%"},
        {"monthly payment", &CalculatorModel::getMonthPay, "2150"},
        {"months", &CalculatorModel::getRepayMonth, "36"},
        {"loan total", &CalculatorModel::getLoanTotal, "122331"},
        {"extra cost", &CalculatorModel::getLoanPlusPay, "7400"},
        {"compulsory insurance shown", &CalculatorModel::getForcedInsurance, "950"},
        {"new-car insurance", &CalculatorModel::getINewCarInsurancePrice, "5604"},
        {"new-car insurance at 90 %", &CalculatorModel::getINewCarInsurancePrice9Discount, "5044"},
    };
    for (const Figure& figure : figures) {
        // unique_ptr has no ->* operator, so calling through a member pointer needs the raw
        // pointer from get().
        EXPECT_EQ((model_.get()->*figure.get)(), QString::fromUtf8(figure.expected)) << figure.name;
    }
    EXPECT_EQ(model_->countDaiKuanBenJin(), 70000);
    EXPECT_TRUE(model_->hadCount());
    EXPECT_EQ(recounts_, 1);
}

// Recomputes the payment from the formula so that the expected value doesn't merely repeat the
// model's own arithmetic. The check against 2150.21 guards the formula itself and shows the value
// lies well away from a half, where rounding could go either way.
TEST_F(CalculatorModelTest, TheMonthlyPaymentIsTheAnnuityOfThePrincipalRoundedHalfUp) {
    countWorkedExample();
    // The textbook annuity, written independently of the model's evaluation order.
    const double m = 0.0665 / 12;
    const double exact = 70000 * m / (1 - std::pow(1 + m, -36));
    EXPECT_NEAR(exact, 2150.21, 0.005);
    EXPECT_EQ(model_->getMonthPay(), QString::number(std::lround(exact)));
}

// The total must match the parts as displayed. Summing unrounded parts and rounding once could
// differ by a yuan from what a user adds up on the screen, so the prices run from 1 to 99999999 to
// vary the fractions.
TEST_F(CalculatorModelTest, TheNecessaryCostsAreTheSumOfTheirPartsToTheYuan) {
    for (const char* price : {"1", "87654", "100000", "333333", "99999999"}) {
        countPrice(price);
        EXPECT_EQ(value(model_->getBaseAll()), value(model_->getBasePurchaseTax()) +
                                                   value(model_->getBaseBuyLicenseCost()) +
                                                   value(model_->getBaseVehicleVesselUsedTax()) +
                                                   value(model_->getBaseCompulsoryInsuranceCost()))
            << price;
    }
}

// The current month counts as left, so the tax is a twelfth of the yearly amount times (13 -
// month). Class 2 costs 480 a year: January gives 12 × 40 = 480, June 7 × 40 = 280, December 40.
// The table has classes 0 to 6; -1 and 7 give a tax of 0, yet the index is stored as passed.
TEST_F(CalculatorModelTest, VehicleTaxCoversTheTwelfthsOfTheYearLeft) {
    struct Case {
        int month;
        qint64 displacementClass;
        const char* tax;
    };
    const Case cases[] = {
        {1, 2, "480"},  {12, 2, "40"},  {6, 2, "280"}, {6, 0, "175"}, {3, 6, "4400"},
        {12, 6, "440"}, {1, 5, "3480"}, {6, 7, "0"},   {6, -1, "0"},
    };
    for (const Case& c : cases) {
        // The month must be set first, since the tax is worked out from the clock at the moment
        // the class is set.
        fixMonth(c.month);
        model_->updateCheChuanShiYongFei(c.displacementClass);
        EXPECT_EQ(model_->getBaseVehicleVesselUsedTax(), c.tax) << c.month << " " << c.displacementClass;
        EXPECT_EQ(model_->getBaseVehicleVesselUsedTaxNameIndex(), c.displacementClass);
    }
}

// A count in December keeps the 280 computed in June, because count() only adds up the stored tax.
// Choosing the class again, even the same one, reprices it to 40, and the necessary costs fall by
// 240, from 10277 to 10037.
TEST_F(CalculatorModelTest, VehicleTaxIsWorkedOutWhenTheClassIsSetNotAtEachCount) {
    countWorkedExample();
    fixMonth(12);
    model_->count();
    EXPECT_EQ(model_->getBaseVehicleVesselUsedTax(), "280");
    model_->chooseCheChuanShiYongShui(2);
    EXPECT_EQ(model_->getBaseVehicleVesselUsedTax(), "40");
    EXPECT_EQ(model_->getBaseAll(), "10037");
}

// Lower bounds belong to the higher bracket: 299999.5 still costs 400 and 300000 costs 585. Zero,
// negative, empty and tiny prices, and those from 100000000 up, fall in no bracket and cost 0.
TEST_F(CalculatorModelTest, BodyScratchPremiumByPriceBracket) {
    struct Case {
        const char* price;
        const char* premium;
    };
    const Case cases[] = {
        {"1", "400"},       {"299999", "400"},   {"300000", "585"},   {"499999", "585"},
        {"500000", "850"},  {"99999999", "850"}, {"0", "0"},          {"0.00005", "0"},
        {"100000000", "0"}, {"", "0"},           {"299999.5", "400"}, {"-300000", "0"},
    };
    for (const Case& c : cases) {
        model_->setBarePrice(QString::fromUtf8(c.price));
        // count() is called directly because pressCountExt() refuses a price without a whole yuan,
        // which would leave the previous case's premium in place.
        model_->count();
        EXPECT_EQ(model_->getBodyScratchInsurance(), c.premium) << c.price;
        // The amount's label is stored with or without a bracket.
        EXPECT_EQ(model_->currentSlots().bodyScratchInsuranceName, "2千") << c.price;
    }
}

// The chosen amount is an index that outlives a price change. Index 3 costs 2250 at 600000, and
// after the price drops to 350000 the next count takes the same index from the middle bracket,
// 1780.
TEST_F(CalculatorModelTest, BodyScratchAmountsPriceFromTheirRowOfTheBracket) {
    countPrice("600000");
    model_->chooseBodyScratchInsurance(3);
    EXPECT_EQ(model_->getBodyScratchInsurance(), "2250");
    EXPECT_EQ(model_->currentSlots().bodyScratchInsuranceName, "2万");
    model_->setBarePrice("350000");
    model_->count();
    EXPECT_EQ(model_->getBodyScratchInsurance(), "1780");
}

// Damage and theft have a flat part set by the seat class plus a share of the price, so an empty
// price leaves 459 and 102 for class 0. In the worked example the price adds 1088 and 451 to
// these, giving 1547 and 553. With nothing to borrow, the payment is 0 and the loan total equals
// the down payment.
TEST_F(CalculatorModelTest, ThePriceEmptiedAfterACountLeavesTheFlatPartsByClass) {
    struct Case {
        qint64 seatClass;
        const char* damage;
        const char* theft;
    };
    for (const Case& c : {Case{0, "459", "102"}, Case{1, "550", "119"}}) {
        // Each class starts from a new model, otherwise the seat class and price of the previous
        // round would carry over.
        SetUp();
        countWorkedExample();
        model_->chooseCompulsoryInsurance(c.seatClass);
        model_->setBarePrice("");
        model_->count();
        EXPECT_EQ(model_->getBasePurchaseTax(), "0");
        EXPECT_EQ(model_->getVehicleDamageInsuranceXian(), c.damage);
        EXPECT_EQ(model_->getTheftAndRobberyInsurance(), c.theft);
        for (Getter priceBased :
             {&CalculatorModel::getBoLiDanDuPoSuiXian, &CalculatorModel::getSpontaneousLossInsurance,
              &CalculatorModel::getWadingInsurance, &CalculatorModel::getBodyScratchInsurance}) {
            EXPECT_EQ((model_.get()->*priceBased)(), "0") << c.seatClass;
        }
        EXPECT_EQ(model_->countDaiKuanBenJin(), 0);
        EXPECT_EQ(model_->getMonthPay(), "0");
        EXPECT_FALSE(model_->getDownPayment().isEmpty());
        EXPECT_EQ(model_->getLoanTotal(), model_->getDownPayment());
        EXPECT_EQ(model_->getLoanPlusPay(), "0");
    }
}

// The ASSERT_LT proves the case really produces a negative difference; without it the "0" could
// come from two equal totals and the test would no longer exercise the floor.
TEST_F(CalculatorModelTest, TheExtraCostIsNeverNegative) {
    // 90 % of 10 yuan leaves a principal of 1, whose payment rounds to 0: the loan total
    // comes out a yuan below the full payment.
    model_->chooseShouFuKuan(6);
    countPrice("10");
    ASSERT_LT(value(model_->getLoanTotal()), value(model_->getAllPay()));
    EXPECT_EQ(model_->getLoanPlusPay(), "0");
}

// The choice does run the hook, so count() is called once, but the down payment stays empty: it is
// priced only after pressCountExt() has succeeded and hadCount() is true. From then on, 50 % gives
// 50000 + 10277 + 4654 = 64931.
TEST_F(CalculatorModelTest, ARatioChosenBeforeTheFirstCountOnlyRelabels) {
    model_->setBarePrice("100000");
    model_->chooseShouFuKuan(2);
    EXPECT_EQ(model_->getDownPaymentRate(), "50%");
    EXPECT_EQ(model_->getDownPayment(), "");
    EXPECT_FALSE(model_->hadCount());
    EXPECT_EQ(recounts_, 1);

    ASSERT_TRUE(model_->pressCountExt());
    EXPECT_EQ(model_->getDownPayment(), "64931");
    EXPECT_EQ(model_->getDownPaymentBare(), "50000");
    // Once counted, a ratio change prices the down payment at once, before any recount.
    model_->updateDownPaymentRateIndex(0);
    EXPECT_EQ(model_->getDownPayment(), "44931");
}

// A period sets four things together: index, label, yearly rate and number of months. The loan
// total is rebuilt from the displayed payment, so it must use the rounded monthly figure times the
// months, not the exact annuity.
TEST_F(CalculatorModelTest, RepaymentPeriodsSetLabelRateAndMonths) {
    struct Case {
        qint64 period;
        const char* name;
        const char* rate;
        const char* months;
    };
    const Case cases[] = {{0, "1年", "0.065", "12"},
                          {1, "2年", "0.0665", "24"},
                          {2, "3年", "0.0665", "36"},
                          {3, "4年", "0.0690", "48"},
                          {4, "5年", "0.0690", "60"}};
    countWorkedExample();
    for (const Case& c : cases) {
        model_->chooseHuanKuanNianXian(c.period);
        EXPECT_EQ(model_->getRepaymentPeriodIndex(), c.period);
        EXPECT_EQ(model_->getRepaymentPeriodName(), c.name);
        EXPECT_EQ(model_->getMonthRate(), c.rate);
        EXPECT_EQ(model_->getRepayMonth(), c.months);
        EXPECT_EQ(value(model_->getLoanTotal()),
                  value(model_->getDownPayment()) + value(model_->getMonthPay()) * value(c.months))
            << c.name;
    }
}

// Amounts are cut off at the 32-bit limit when turned into text, so an overflow would show up as
// exactly 2147483647. The strict less-than catches that, and the sums below would also stop
// matching if a part had been cut off.
TEST_F(CalculatorModelTest, TheLargestPriceKeepsEveryResultWithin32Bits) {
    countPrice("99999999");
    const Getter results[] = {
        &CalculatorModel::getBasePurchaseTax,
        &CalculatorModel::getBaseAll,
        &CalculatorModel::getInsuranceAll,
        &CalculatorModel::getAllPay,
        &CalculatorModel::getDownPayment,
        &CalculatorModel::getMonthPay,
        &CalculatorModel::getLoanTotal,
        &CalculatorModel::getLoanPlusPay,
        &CalculatorModel::getINewCarInsurancePrice,
        &CalculatorModel::getINewCarInsurancePrice9Discount,
    };
    for (Getter result : results) {
        const qint64 figure = value((model_.get()->*result)());
        EXPECT_GT(figure, 0);
        EXPECT_LT(figure, std::numeric_limits<qint32>::max());
    }
    EXPECT_EQ(value(model_->getLoanTotal()),
              value(model_->getDownPayment()) + value(model_->getMonthPay()) * 36);
    EXPECT_GT(value(model_->getLoanTotal()), value(model_->getAllPay()));
}

// The price must hold at least one whole yuan, so "0.9" is refused like an empty or unreadable
// one. A refusal returns false before the hook runs and leaves the results empty; the zero tally
// also shows that setBarePrice() doesn't recompute by itself.
TEST_F(CalculatorModelTest, ComputeWithoutAWholePriceDoesNothing) {
    for (const char* price : {"", "0", "0.9", "abc"}) {
        model_->setBarePrice(QString::fromUtf8(price));
        EXPECT_FALSE(model_->pressCountExt()) << price;
    }
    EXPECT_FALSE(model_->hadCount());
    EXPECT_EQ(recounts_, 0);
    EXPECT_EQ(model_->getAllPay(), "");
}

// Seat class 1 has its own third-party premium, 674 instead of 746. A switched-off cover keeps its
// premium negated, "-746", and the later class change must not overwrite that slot. The no-fault
// cover, about 20 % of third party, drops to 0 with it.
TEST_F(CalculatorModelTest, ASeatClassChangeRepricesOnlyAThirdPartyThatIsOn) {
    countWorkedExample();
    model_->chooseCompulsoryInsurance(1);
    EXPECT_EQ(model_->getBaseCompulsoryInsuranceCost(), "1100");
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "674");
    model_->chooseCompulsoryInsurance(0);
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "746");

    model_->switchValueChangeTextTextArrow("第三者责任险");
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "-746");
    model_->chooseCompulsoryInsurance(1);
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "-746");
    EXPECT_EQ(model_->getWuGuoZeRenXian(), "0");
}

// Switches each of the ten covers off in turn and then changes what its premium depends on. The
// off slot must keep the negated premium from the moment of switching, and the insurance total
// must treat it as 0 instead of subtracting it. The three covers marked arrowFamily, which are
// those with an amount to choose, switch through a different method from the other seven.
TEST_F(CalculatorModelTest, AnOffCoverIsSkippedByEveryFormulaAndCountsZero) {
    struct Case {
        const char* label;
        bool arrowFamily;
        Getter get;
    };
    const Case cases[] = {
        {"第三者责任险", true, &CalculatorModel::getThirdPartyLiabilityInsurance},
        {"玻璃单独破碎险", true, &CalculatorModel::getBoLiDanDuPoSuiXian},
        {"车身划痕险", true, &CalculatorModel::getBodyScratchInsurance},
        {"车辆损失险", false, &CalculatorModel::getVehicleDamageInsuranceXian},
        {"全车盗抢险", false, &CalculatorModel::getTheftAndRobberyInsurance},
        {"自燃损失险", false, &CalculatorModel::getSpontaneousLossInsurance},
        {"不计免赔险", false, &CalculatorModel::getSpecialFaithItemOfExceptingFranchise},
        {"无过责任险", false, &CalculatorModel::getWuGuoZeRenXian},
        {"车上人员责任险", false, &CalculatorModel::getPassengersLiabilityInsurance},
        {"涉水险", false, &CalculatorModel::getWadingInsurance},
    };
    for (const Case& c : cases) {
        // Cover switches are stored outside the model and survive SetUp(), so without this the
        // cover switched off in the previous round would start this one off as well.
        forgetCoverSwitches();
        SetUp();
        countWorkedExample();
        const qint64 premium = value((model_.get()->*c.get)());
        ASSERT_GT(premium, 0) << c.label;
        c.arrowFamily ? model_->switchValueChangeTextTextArrow(c.label) : model_->switchValueChange(c.label);
        const QString off = (model_.get()->*c.get)();
        EXPECT_EQ(off, QString::number(-premium)) << c.label;

        // Another price, seat class and amounts leave the off slot as it is.
        model_->chooseCompulsoryInsurance(1);
        model_->chooseThirdPartyLiabilityInsurance(3);
        model_->chooseBreakageOfWindscreenInsurance(0);
        model_->chooseBodyScratchInsurance(2);
        countPrice("400000");
        EXPECT_EQ((model_.get()->*c.get)(), off) << c.label;

        const InsuranceSlots& s = model_->currentSlots();
        qint64 sum = 0;
        for (const QString* slot :
             {&s.thirdPartyLiabilityInsurance, &s.vehicleDamageInsuranceXian, &s.theftAndRobberyInsurance,
              &s.breakageOfWindscreenInsurance, &s.spontaneousLossInsurance,
              &s.specialFaithItemOfExceptingFranchise, &s.wuGuoZeRenXian, &s.passengersLiabilityInsurance,
              &s.bodyScratchInsurance, &s.wadingInsurance}) {
            // Off slots are negative, so they are raised to 0 before adding. A plain sum would
            // take the premium off the total instead of leaving it out.
            sum += std::max<qint64>(0, value(*slot));
        }
        EXPECT_EQ(value(model_->getInsuranceAll()), sum) << c.label;
    }
}

// The waiver must be computed after the covers it depends on, or it would use their old values.
// With damage off it is 20 % of 1624 = 324.8, rounded to 325, and the total is 4654 - 1547 - (634
// - 325) = 2798. The dearer third-party amount, about 1630, raises the no-fault cover to 326 and
// the waiver to 502 in the same recompute.
TEST_F(CalculatorModelTest, TheDeductibleWaiverSumsOnlyTheCoversItWaivesAfterThem) {
    countWorkedExample();
    model_->switchValueChange("车辆损失险");
    // 20 % of third party 746 + theft 553 + passengers 250 + wading 75.
    EXPECT_EQ(model_->getSpecialFaithItemOfExceptingFranchise(), "325");
    EXPECT_EQ(model_->getInsuranceAll(), "2798");
    model_->chooseThirdPartyLiabilityInsurance(4);
    EXPECT_EQ(model_->getWuGuoZeRenXian(), "326");
    EXPECT_EQ(model_->getSpecialFaithItemOfExceptingFranchise(), "502");
}

// A choice that skipped the hook would leave stale figures on the screen, and one that ran it
// twice would redraw twice. The choices act on one model in sequence, so each is measured against
// the tally taken just before it.
TEST_F(CalculatorModelTest, EveryChoiceRecomputesThroughTheHookOnce) {
    countWorkedExample();
    const std::function<void()> choices[] = {
        [&] { model_->chooseCheChuanShiYongShui(3); },
        [&] { model_->chooseCompulsoryInsurance(1); },
        [&] { model_->chooseShouFuKuan(1); },
        [&] { model_->chooseHuanKuanNianXian(4); },
        [&] { model_->chooseThirdPartyLiabilityInsurance(2); },
        [&] { model_->chooseBreakageOfWindscreenInsurance(0); },
        [&] { model_->chooseBodyScratchInsurance(1); },
        [&] { model_->pressBaseInsurance(); },
        [&] { model_->pressEconomicInsurance(); },
        [&] { model_->pressCompleteInsurance(); },
        [&] { model_->pressCustom(); },
        [&] { model_->switchValueChange("涉水险"); },
        [&] { model_->switchValueChangeTextTextArrow("车身划痕险"); },
    };
    for (const auto& choose : choices) {
        const int before = recounts_;
        choose();
        EXPECT_EQ(recounts_, before + 1);
    }
}

// Figures that need a price start as empty strings rather than "0", which tells "not counted yet"
// from a result of zero. Those that don't need one are filled in at once, including the June tax
// of 280 for class 2. The worked example relies on these defaults.
TEST_F(CalculatorModelTest, TheDefaultsOfAFreshCalculator) {
    EXPECT_EQ(model_->getBarePrice(), "");
    EXPECT_EQ(model_->getCarName(), "");
    EXPECT_EQ(model_->getBasePurchaseTax(), "");
    EXPECT_EQ(model_->getBaseBuyLicenseCost(), "500");
    EXPECT_EQ(model_->getBaseVehicleVesselUsedTaxNameIndex(), 2);
    EXPECT_EQ(model_->getBaseVehicleVesselUsedTax(), "280");
    EXPECT_EQ(model_->getBaseCompulsoryInsuranceNameIndex(), 0);
    EXPECT_EQ(model_->getBaseCompulsoryInsuranceCost(), "950");
    EXPECT_EQ(model_->getDownPaymentRateIndex(), 0);
    EXPECT_EQ(model_->getDownPaymentRate(), "30%");
    EXPECT_EQ(model_->getDownPayment(), "");
    EXPECT_EQ(model_->getRepaymentPeriodName(), "3年");
    EXPECT_EQ(model_->getRepayMonth(), "36");
    EXPECT_EQ(model_->getMonthRate(), "0.0665");
    EXPECT_EQ(model_->getInsuranceTabIndex(), 3);
    EXPECT_EQ(model_->getInsuranceAll(), "");
    EXPECT_FALSE(model_->hadCount());
    EXPECT_EQ(CalculatorModel::getNoticeIcon(), "tishi");
    EXPECT_EQ(CalculatorModel::getNoticeText(), "计算结果仅供参考，实际费用以当地缴费为准");
}

// Labels and values live in separate lists joined only by index, so a row added to one and not the
// other would pair a label with the wrong value or run past the end. The check on multiples of 12
// keeps the tax exact: 480 / 12 = 40 a month, with no fraction to round.
TEST(CalculatorTablesTest, NameAndValueListsAreAlignedAndFresh) {
    using T = CalculatorTables;
    EXPECT_EQ(T::radioPannelDataCheChuanShiYongShuiName().size(), 7);
    EXPECT_EQ(T::radioPannelDataCheChuanShiYongShui().size(), 7);
    EXPECT_EQ(T::radioPannelDataCompulsoryInsuranceName().size(),
              T::radioPannelDataCompulsoryInsurance().size());
    EXPECT_EQ(T::radioPannelDataDownPaymentRateName().size(), T::radioPannelDataDownPaymentRate().size());
    for (const QStringList& period : {T::radioPannelDataRepaymentPeriod(), T::radioPannelDataMonthRate()}) {
        EXPECT_EQ(period.size(), T::radioPannelDataRepaymentPeriodName().size());
    }
    for (const QStringList& premiums : {T::radioPannelDataThirdPartyLiabilityInsurance6Down(),
                                        T::radioPannelDataThirdPartyLiabilityInsurance6Up()}) {
        EXPECT_EQ(premiums.size(), T::radioPannelDataThirdPartyLiabilityInsuranceName().size());
    }
    for (const QStringList& bracket :
         {T::radioPannelDataCheShenHuaHenPrice0Wto30W(), T::radioPannelDataCheShenHuaHenPrice30Wto50W(),
          T::radioPannelDataCheShenHuaHenPrice50Wto9999W()}) {
        EXPECT_EQ(bracket.size(), T::radioPannelDataCheShenHuaHenName().size());
    }
    // Every yearly tax is a multiple of 12, so the tax of the months left is whole.
    for (const QString& tax : T::radioPannelDataCheChuanShiYongShui()) {
        EXPECT_EQ(tax.toInt() % 12, 0) << tax.toStdString();
    }
    // Changes a returned list and reads the table again, to show that callers get their own copy
    // and can't alter the labels seen by the next caller.
    QStringList changed = T::radioPannelDataDownPaymentRateName();
    changed[0] = "changed";
    EXPECT_EQ(T::radioPannelDataDownPaymentRateName().first(), "30%");
}

} // namespace
