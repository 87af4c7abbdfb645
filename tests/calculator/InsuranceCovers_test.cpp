/*
 * Checks how the insurance covers are priced, switched, stored and kept for each of the four
 * presets. A premium is text in a slot, and a negative one means the cover is off and left out of
 * the total. Switches on the custom preset are also written to the user defaults, from which a
 * later use sets the preset up at its count. Many cases therefore write keys first, then count,
 * then read the slots.
 */
#include "calculator/CalculatorFixture.h"
#include "platform/foundation/UserDefaults.h"

#include <functional>

namespace {

// Gives the cases direct access to the stored keys and to the current preset's slots, beside the
// model and the recount counter of the base fixture.
class InsuranceCoversTest : public CalculatorFixture {
protected:
    static KeyValueFile& defaults() { return UserDefaults::standard(); }

    // The ten premium slots of the current preset, in the order of the cover rows.
    QStringList premiums() const {
        const InsuranceSlots& s = model_->currentSlots();
        // Lists are compared by position, so this order and that of the expected lists in the
        // cases must change together.
        return {s.thirdPartyLiabilityInsurance,
                s.vehicleDamageInsuranceXian,
                s.theftAndRobberyInsurance,
                s.breakageOfWindscreenInsurance,
                s.spontaneousLossInsurance,
                s.specialFaithItemOfExceptingFranchise,
                s.wuGuoZeRenXian,
                s.passengersLiabilityInsurance,
                s.bodyScratchInsurance,
                s.wadingInsurance};
    }
};

TEST_F(InsuranceCoversTest, EachPresetIsComposedAsItsPackageSays) {
    struct Case {
        const char* preset;
        std::function<void(CalculatorModel&)> press;
        QStringList premiums; // third party, damage, theft, glass, spontaneous, waiver, no-fault,
                              // passengers, scratch, wading
        const char* thirdPartyIndex;
        // "1" prices glass at 150 and "0" at 250. The index is set even where the cover is off, as
        // in the second case.
        const char* glassOrigin;
        const char* total;
    };
    const Case cases[] = {
        {"高性价比",
         &CalculatorModel::pressBaseInsurance,
         {"746", "1547", "553", "150", "150", "-1", "149", "50", "400", "-1"},
         "1",
         "1",
         "3745"},
        {"经济实用",
         &CalculatorModel::pressEconomicInsurance,
         {"516", "1547", "553", "-1", "150", "-1", "-1", "-1", "400", "-1"},
         "0",
         "1",
         "3166"},
        {"全面保障",
         &CalculatorModel::pressCompleteInsurance,
         {"924", "1547", "553", "250", "150", "670", "185", "250", "400", "75"},
         "2",
         "0",
         "5004"},
        {"自定义",
         &CalculatorModel::pressCustom,
         {"746", "1547", "553", "150", "150", "634", "149", "250", "400", "75"},
         "1",
         "1",
         "4654"},
    };
    for (const Case& c : cases) {
        // The loop runs inside one test, so SetUp is called again by hand before each preset is
        // counted and pressed.
        SetUp();
        countWorkedExample();
        c.press(*model_);
        EXPECT_EQ(premiums(), c.premiums) << c.preset;
        EXPECT_EQ(model_->currentSlots().thirdPartyLiabilityInsuranceIndex, c.thirdPartyIndex) << c.preset;
        EXPECT_EQ(model_->currentSlots().breakageOfWindscreenInsuranceIndex, c.glassOrigin) << c.preset;
        EXPECT_EQ(model_->currentSlots().bodyScratchInsuranceName, "2千") << c.preset;
        EXPECT_EQ(model_->currentSlots().tabHadInit, "1") << c.preset;
        EXPECT_EQ(model_->getInsuranceAll(), c.total) << c.preset;
        // Covers that are off add nothing. The first preset's positive slots sum to 3745, so the
        // full payment is 100000 + 10277 + 3745 = 114022.
        EXPECT_EQ(value(model_->getAllPay()), 100000 + 10277 + value(c.total)) << c.preset;
    }
}

TEST_F(InsuranceCoversTest, ACoverSwitchedOffOnTheCustomPresetStaysOffInTheNextUse) {
    countWorkedExample();
    model_->switchValueChange("涉水险");
    // Within one use the slot remembers its amount as -75, while the key only records off as -1.
    // After reopening, the amount is unknown to the slot and it reads "-1".
    EXPECT_EQ(model_->getWadingInsurance(), "-75");
    EXPECT_EQ(defaults().integer("Wading"), -1);

    reopen();
    countWorkedExample();
    EXPECT_EQ(model_->getWadingInsurance(), "-1");
    // The waiver is worked without the wading cover: 619 instead of 634.
    EXPECT_EQ(model_->getSpecialFaithItemOfExceptingFranchise(), "619");
    model_->switchValueChange("涉水险");
    EXPECT_EQ(model_->getWadingInsurance(), "75");
    EXPECT_EQ(defaults().integer("Wading"), 1);

    reopen();
    countWorkedExample();
    EXPECT_EQ(model_->getWadingInsurance(), "75");
    EXPECT_EQ(model_->getInsuranceAll(), "4654");
}

TEST_F(InsuranceCoversTest, AStoredKeyIsOnOnlyWhenItHoldsOneOrMore) {
    struct Case {
        QVariant stored;
        const char* wading;
    };
    // An invalid QVariant stands for a key that is absent, which leaves the cover on. A stored
    // text that is no number reads as 0 and so turns it off.
    const Case cases[] = {{QVariant(), "75"}, {1, "75"},     {2, "75"}, {0, "-1"},
                          {-1, "-1"},         {"abc", "-1"}, {"", "-1"}};
    for (const Case& c : cases) {
        SetUp();
        defaults().remove("Wading");
        if (c.stored.isValid()) {
            defaults().set("Wading", c.stored);
        }
        countWorkedExample();
        EXPECT_EQ(model_->getWadingInsurance(), c.wading) << c.stored.toString().toStdString();
    }
}

// The amount index is set to 2 even though the cover is off, so switching it on prices that larger
// amount by seat class: 924 for class 0, 821 for class 1. The no-fault cover, which hangs on the
// third party cover, is 0 meanwhile.
TEST_F(InsuranceCoversTest, AThirdPartyStoredAsOffComesBackAtTheLargerAmount) {
    struct Case {
        qint64 seatClass;
        const char* premium;
    };
    for (const Case& c : {Case{0, "924"}, Case{1, "821"}}) {
        SetUp();
        // Written before the count, because the count is what sets the preset up from the keys.
        defaults().set("thirdparty", -1);
        model_->chooseCompulsoryInsurance(c.seatClass);
        countWorkedExample();
        EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "-1");
        EXPECT_EQ(model_->currentSlots().thirdPartyLiabilityInsuranceIndex, "2");
        EXPECT_EQ(model_->getWuGuoZeRenXian(), "0");

        model_->switchValueChangeTextTextArrow("第三者责任险");
        EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), c.premium);
        EXPECT_EQ(defaults().integer("thirdparty"), 1);
        EXPECT_EQ(defaults().string("thirdparty_index"), "2");
    }
}

TEST_F(InsuranceCoversTest, OffCoversOfTheCustomPresetTakeTheirOffAmounts) {
    for (const char* key : {"BoLiDanDuXian", "BodyScratchInsurance", "PassengersLiabilityInsurance"}) {
        defaults().set(key, -1);
    }
    countWorkedExample();
    EXPECT_EQ(model_->getBoLiDanDuPoSuiXian(), "-1");
    EXPECT_EQ(model_->currentSlots().breakageOfWindscreenInsuranceIndex, "0");
    EXPECT_EQ(model_->getBodyScratchInsurance(), "-1");
    EXPECT_EQ(model_->currentSlots().bodyScratchInsuranceIndex, "0");
    // Passengers go off as the negated flat premium, unlike glass and scratch above, which go off
    // as -1 with their index back at 0.
    EXPECT_EQ(model_->getPassengersLiabilityInsurance(), "-250");
    // Switched on in that use, glass is priced as imported.
    model_->switchValueChangeTextTextArrow("玻璃单独破碎险");
    EXPECT_EQ(model_->getBoLiDanDuPoSuiXian(), "250");
}

TEST_F(InsuranceCoversTest, PassengersKeepTheirFlatPremiumAcrossOffAndOn) {
    countWorkedExample();
    QStringList seen = {model_->getPassengersLiabilityInsurance()};
    for (int i = 0; i < 2; ++i) {
        model_->switchValueChange("车上人员责任险");
        seen << model_->getPassengersLiabilityInsurance();
    }
    // Each switch turns the sign, so two of them restore both the premium and the total.
    EXPECT_EQ(seen, QStringList({"250", "-250", "250"}));
    EXPECT_EQ(model_->getInsuranceAll(), "4654");
}

// Turning the sign of 0 would leave 0, which still reads as on. A cover whose premium is 0
// therefore needs -1 for off, and has to come back as 0.
TEST_F(InsuranceCoversTest, ACoverAtPremiumZeroSwitchesOffAsMinusOne) {
    struct Case {
        const char* label;
        bool arrowFamily;
        QString (CalculatorModel::*get)() const;
    };
    const Case cases[] = {
        {"玻璃单独破碎险", true, &CalculatorModel::getBoLiDanDuPoSuiXian},
        {"自燃损失险", false, &CalculatorModel::getSpontaneousLossInsurance},
        {"涉水险", false, &CalculatorModel::getWadingInsurance},
    };
    for (const Case& c : cases) {
        SetUp();
        // At a price of 1 these three premiums come out as 0.
        countPrice("1");
        const auto flip = [&] {
            c.arrowFamily ? model_->switchValueChangeTextTextArrow(c.label)
                          : model_->switchValueChange(c.label);
        };
        ASSERT_EQ((model_.get()->*c.get)(), "0") << c.label;
        flip();
        EXPECT_EQ((model_.get()->*c.get)(), "-1") << c.label;
        flip();
        EXPECT_EQ((model_.get()->*c.get)(), "0") << c.label;
    }
}

// Switching off an arrow cover writes two keys: -1 under the cover's own key and the chosen amount
// under the same name with "_index". The wading cover has no amount to choose, so it writes no
// index key.
TEST_F(InsuranceCoversTest, TheArrowCoversStoreTheirAmountUnderTheIndexKey) {
    countWorkedExample();
    model_->chooseThirdPartyLiabilityInsurance(3);
    model_->chooseBreakageOfWindscreenInsurance(0);
    model_->chooseBodyScratchInsurance(2);
    for (const char* label : {"第三者责任险", "玻璃单独破碎险", "车身划痕险"}) {
        model_->switchValueChangeTextTextArrow(label);
    }
    EXPECT_EQ(defaults().string("thirdparty_index"), "3");
    EXPECT_EQ(defaults().string("BoLiDanDuXian_index"), "0");
    EXPECT_EQ(defaults().string("BodyScratchInsurance_index"), "2");
    for (const char* key : {"thirdparty", "BoLiDanDuXian", "BodyScratchInsurance"}) {
        EXPECT_EQ(defaults().integer(key), -1) << key;
    }
    model_->switchValueChange("涉水险");
    EXPECT_FALSE(defaults().contains("Wading_index"));
}

// The two switch methods serve separate sets of labels. A label from the other set, or of no
// cover, must neither change a premium, cause a recount nor write a key.
TEST_F(InsuranceCoversTest, ALabelOfNoCoverOrOfTheOtherFamilyChangesNothing) {
    countWorkedExample();
    const QStringList before = premiums();
    const int recounts = recounts_;
    model_->switchValueChange("第三者责任险");
    model_->switchValueChangeTextTextArrow("涉水险");
    model_->switchValueChange("交强险");
    model_->switchValueChangeTextTextArrow("");
    EXPECT_EQ(premiums(), before);
    EXPECT_EQ(recounts_, recounts);
    for (const char* key : {"thirdparty", "Wading"}) {
        EXPECT_FALSE(defaults().contains(key)) << key;
    }
}

// Choices live in the slots of the preset where they were made. Custom keeps 1252 and -75 while
// the first preset still has 746, and the 760 for scratch stays out of custom, which has 400.
TEST_F(InsuranceCoversTest, APresetKeepsItsChoicesWhileTheUserMovesBetweenPresets) {
    countWorkedExample();
    model_->chooseThirdPartyLiabilityInsurance(3);
    model_->switchValueChange("涉水险");
    model_->pressBaseInsurance();
    model_->chooseBodyScratchInsurance(2);
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "746");
    EXPECT_EQ(model_->getBodyScratchInsurance(), "760");

    model_->pressCustom();
    EXPECT_EQ(model_->getThirdPartyLiabilityInsurance(), "1252");
    EXPECT_EQ(model_->getBodyScratchInsurance(), "400");
    EXPECT_EQ(model_->getWadingInsurance(), "-75");
    model_->pressBaseInsurance();
    EXPECT_EQ(model_->getBodyScratchInsurance(), "760");
    EXPECT_EQ(model_->getInsuranceTabIndex(), 0);
}

TEST_F(InsuranceCoversTest, AResetSetsEveryPresetUpAgainAndRereadsTheKeys) {
    countWorkedExample();
    model_->chooseShouFuKuan(3);
    model_->pressBaseInsurance();
    model_->chooseBodyScratchInsurance(2);
    model_->pressCustom();
    model_->switchValueChange("涉水险");
    const int recounts = recounts_;

    model_->pressClear();
    // The reset empties the results without a recount; figures come back with the next count.
    EXPECT_EQ(recounts_, recounts);
    EXPECT_FALSE(model_->hadCount());
    EXPECT_EQ(model_->getBarePrice(), "");
    EXPECT_EQ(model_->getDownPayment(), "");
    EXPECT_EQ(model_->getDownPaymentRate(), "30%");
    EXPECT_EQ(model_->getInsuranceTabIndex(), 3);
    // "0" marks the slots as not yet set up, which is why the next count and the next preset press
    // build them afresh.
    EXPECT_EQ(model_->currentSlots().tabHadInit, "0");
    EXPECT_EQ(model_->getInsuranceAll(), "");
    EXPECT_EQ(premiums(), QStringList(10, "0"));

    countWorkedExample();
    // The reset leaves the stored keys alone: wading was switched off before it, so the new set-up
    // reads -1.
    EXPECT_EQ(model_->getWadingInsurance(), "-1");
    EXPECT_EQ(model_->getDownPaymentBare(), "30000");
    model_->pressBaseInsurance();
    // The 760 chosen earlier is gone, since the other presets are set up again as well.
    EXPECT_EQ(model_->getBodyScratchInsurance(), "400");
}

} // namespace
