/*
 * Prices ten insurance covers for the selected one of four presets and keeps each amount as text
 * in that preset's slots. countInsurance() sets a preset up on its first run and records that in
 * tabHadInit; later runs reprice the covers that are on. The sign of a premium is the on/off
 * state, so switchCover() only flips it, and the next countInsurance() works out the amount.
 * No-fault is derived from third party and the waiver from five other covers, so those must be
 * priced first. countInsuranceAll() then adds up the slots as they stand.
 */
#include "calculator/InsuranceCovers.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorTables.h"
#include "platform/foundation/UserDefaults.h"
#include "util/ArrayOpera.h"

namespace {

using A = CalculatorAmount;

double read(const QString& text) {
    return A::read(text);
}

// A table's text at an index held as text or number; the empty text outside the table.
QString at(const QStringList& table, qint64 index) {
    // A negative index is turned away before the cast, which would make it a huge unsigned number.
    return index < 0 ? QString() : ArrayOpera::objectAtIndexProtect(table, quint64(index));
}

} // namespace

// The order matters: initCustom() prices the covers in this sequence, so third party has to stand
// before no-fault, and the waiver after the covers it adds up. The names must equal the row
// labels, since switchCover() finds a cover by comparing them.
const std::array<InsuranceCovers::CoverEntry, 10>& InsuranceCovers::covers() {
    using S = InsuranceSlots;
    // An off passenger cover keeps its flat premium as the magnitude, so switching it on
    // restores it.
    static const std::array<CoverEntry, 10> table = {{
        {Cover::ThirdParty, "第三者责任险", "thirdparty", &S::thirdPartyLiabilityInsurance,
         &S::thirdPartyLiabilityInsuranceIndex, true, "-1", "2"},
        {Cover::VehicleDamage, "车辆损失险", "VehicleDamage", &S::vehicleDamageInsuranceXian, nullptr, false,
         "-1", nullptr},
        {Cover::TheftAndRobbery, "全车盗抢险", "TheftAndRobbery", &S::theftAndRobberyInsurance, nullptr,
         false, "-1", nullptr},
        {Cover::Glass, "玻璃单独破碎险", "BoLiDanDuXian", &S::breakageOfWindscreenInsurance,
         &S::breakageOfWindscreenInsuranceIndex, true, "-1", "0"},
        {Cover::SpontaneousLoss, "自燃损失险", "SpontaneousLoss", &S::spontaneousLossInsurance, nullptr,
         false, "-1", nullptr},
        {Cover::WuGuoZeRen, "无过责任险", "WuGuoZeRenXian", &S::wuGuoZeRenXian, nullptr, false, "-1",
         nullptr},
        {Cover::Passengers, "车上人员责任险", "PassengersLiabilityInsurance",
         &S::passengersLiabilityInsurance, nullptr, false, "-250", nullptr},
        {Cover::BodyScratch, "车身划痕险", "BodyScratchInsurance", &S::bodyScratchInsurance,
         &S::bodyScratchInsuranceIndex, true, "-1", "0"},
        {Cover::Wading, "涉水险", "Wading", &S::wadingInsurance, nullptr, false, "-1", nullptr},
        {Cover::SpecialFaith, "不计免赔险", "SpecialFaith", &S::specialFaithItemOfExceptingFranchise, nullptr,
         false, "-1", nullptr},
    }};
    return table;
}

// Starts every preset afresh and selects the custom one. The list follows the Preset numbers, so
// the starting third-party amount indexes are 1 for base, 0 for economic, 2 for complete and 2 for
// custom.
void InsuranceCovers::allocAll() {
    presets_ = {InsuranceSlots::initial("1"), InsuranceSlots::initial("0"), InsuranceSlots::initial("2"),
                InsuranceSlots::initial("2")};
    current_ = Custom;
}

// Blanks the slots but leaves the selected preset as it is; allocAll() gives them starting values
// again.
void InsuranceCovers::releaseAll() {
    presets_.fill(InsuranceSlots{});
}

void InsuranceCovers::setCurrent(int preset) {
    // current_ indexes presets_ without a further check, so it must stay from 0 to 3.
    if (preset >= 0 && preset < kPresetCount) {
        current_ = preset;
    }
}

// Takes a pointer to member so that one test serves every premium slot. Only a negative integer
// part means off: "0" is a cover that is on but not priced yet, "-1" one that is off.
bool InsuranceCovers::isOff(QString InsuranceSlots::*premium) const {
    return A::integerValue(slots().*premium) < 0;
}

// ---- the cover formulas ----------------------------------------------------------------

void InsuranceCovers::updateThirdPartyLiabilityInsurance(const CoverBasis& basis, qint64 amountIndex) {
    // Without this test the formula would overwrite the negative premium and so switch the cover
    // back on. The other cover updates begin with the same test.
    if (isOff(&InsuranceSlots::thirdPartyLiabilityInsurance)) {
        return;
    }
    // Stored so that updateAllLevelInsurance() can price the same amount again when the car
    // changes. A seat class other than 0 or 1 still stores the index but leaves the premium as it
    // was.
    slots().thirdPartyLiabilityInsuranceIndex = A::text(amountIndex);
    if (basis.seatClass == 0) {
        slots().thirdPartyLiabilityInsurance =
            at(CalculatorTables::radioPannelDataThirdPartyLiabilityInsurance6Down(), amountIndex);
    } else if (basis.seatClass == 1) {
        slots().thirdPartyLiabilityInsurance =
            at(CalculatorTables::radioPannelDataThirdPartyLiabilityInsurance6Up(), amountIndex);
    }
}

// A rate on the bare price plus a base sum set by the seat class. For a price of 100000, class 0
// gives 1088 + 459 = 1547 and class 1 gives 1088 + 550 = 1638. The base sum is charged even at a
// price of 0; any other class gives "0".
void InsuranceCovers::updateVehicleDamageInsuranceXian(const CoverBasis& basis) {
    if (isOff(&InsuranceSlots::vehicleDamageInsuranceXian)) {
        return;
    }
    const double price = read(basis.barePrice);
    QString& slot = slots().vehicleDamageInsuranceXian;
    if (basis.seatClass == 0) {
        slot = A::rounded(price * 0.01088 + 459);
    } else if (basis.seatClass == 1) {
        slot = A::rounded(price * 0.01088 + 550);
    } else {
        slot = "0";
    }
}

// Here both the rate and the base sum depend on the seat class. For a price of 200000, class 0
// gives 901 + 102 = 1003 and class 1 gives 748 + 119 = 867.
void InsuranceCovers::updateTheftAndRobberyInsurance(const CoverBasis& basis) {
    if (isOff(&InsuranceSlots::theftAndRobberyInsurance)) {
        return;
    }
    const double price = read(basis.barePrice);
    QString& slot = slots().theftAndRobberyInsurance;
    if (basis.seatClass == 0) {
        slot = A::rounded(price * 0.004505 + 102);
    } else if (basis.seatClass == 1) {
        slot = A::rounded(price * 0.00374 + 119);
    } else {
        slot = "0";
    }
}

// The origin picks the rate: for a price of 100000, origin 0 gives 250 and origin 1 gives 150. Any
// other origin is stored too, but prices the cover at "0".
void InsuranceCovers::updateBoLiDanDuXian(const CoverBasis& basis, qint64 origin) {
    if (isOff(&InsuranceSlots::breakageOfWindscreenInsurance)) {
        return;
    }
    slots().breakageOfWindscreenInsuranceIndex = A::text(origin);
    const double price = read(basis.barePrice);
    QString& slot = slots().breakageOfWindscreenInsurance;
    if (origin == 0) {
        slot = A::rounded(price * 0.0025);
    } else if (origin == 1) {
        slot = A::rounded(price * 0.0015);
    } else {
        slot = "0";
    }
}

void InsuranceCovers::updateSpontaneousLossInsurance(const CoverBasis& basis) {
    if (!isOff(&InsuranceSlots::spontaneousLossInsurance)) {
        slots().spontaneousLossInsurance = A::rounded(read(basis.barePrice) * 0.0015);
    }
}

// A fifth of the third-party premium in the slots, so 1000 there gives 200. Run it after
// updateThirdPartyLiabilityInsurance(), or it works from the previous amount.
void InsuranceCovers::updateWuGuoZeRenXian() {
    if (!isOff(&InsuranceSlots::wuGuoZeRenXian)) {
        slots().wuGuoZeRenXian = A::rounded(read(slots().thirdPartyLiabilityInsurance) * 0.2);
    }
}

// A flat premium given by the caller; neither price nor seat class enters into it.
void InsuranceCovers::updatePassengersLiabilityInsurance(const QString& premium) {
    if (!isOff(&InsuranceSlots::passengersLiabilityInsurance)) {
        slots().passengersLiabilityInsurance = premium;
    }
}

// Looks the premium up by price bracket and amount index. Unlike the third-party and glass updates
// it does not store the index; chooseBodyScratchInsurance() does that.
void InsuranceCovers::updateBodyScratchInsurance(const QString& price, qint64 amountIndex) {
    if (isOff(&InsuranceSlots::bodyScratchInsurance)) {
        return;
    }
    const double x = read(price);
    QStringList bracket;
    // The upper limits of the first two brackets are exclusive: 299999 falls in the first, 300000
    // in the second and 500000 in the third. A price up to 0.0001 or above 99999999.9 finds no
    // bracket.
    if (x > 0.0001 && x < 300000) {
        bracket = CalculatorTables::radioPannelDataCheShenHuaHenPrice0Wto30W();
    } else if (x >= 300000 && x < 500000) {
        bracket = CalculatorTables::radioPannelDataCheShenHuaHenPrice30Wto50W();
    } else if (x >= 500000 && x <= 99999999.9) {
        bracket = CalculatorTables::radioPannelDataCheShenHuaHenPrice50Wto9999W();
    }
    // Without a bracket the premium is "0", yet the name below still follows the amount index.
    // Going through integerValue() makes the slot a plain integer text even when the table has no
    // entry at that index.
    slots().bodyScratchInsurance =
        bracket.isEmpty() ? "0" : A::text(A::integerValue(at(bracket, amountIndex)));
    slots().bodyScratchInsuranceName = at(CalculatorTables::radioPannelDataCheShenHuaHenName(), amountIndex);
}

void InsuranceCovers::updateWadingInsurance(const CoverBasis& basis) {
    if (!isOff(&InsuranceSlots::wadingInsurance)) {
        slots().wadingInsurance = A::rounded(read(basis.barePrice) * 0.00075);
    }
}

// Keeps a waiver that is off from being priced; the sum itself is worked out in the method below.
void InsuranceCovers::updateSpecialFaithItemOfExceptingFranchise() {
    if (!isOff(&InsuranceSlots::specialFaithItemOfExceptingFranchise)) {
        initSpecialFaithItemOfExceptingFranchise();
    }
}

// A fifth of five premiums: 1000 + 1500 + 500 + 250 + 75 = 3325 gives 665. It reads the slots as
// they are, so it has to follow the pricing of those five covers.
void InsuranceCovers::initSpecialFaithItemOfExceptingFranchise() {
    const InsuranceSlots& s = slots();
    // Glass, spontaneous combustion, no-fault and scratch are not waived.
    const double waived = read(s.thirdPartyLiabilityInsurance) + read(s.vehicleDamageInsuranceXian) +
                          read(s.theftAndRobberyInsurance) + read(s.passengersLiabilityInsurance) +
                          read(s.wadingInsurance);
    slots().specialFaithItemOfExceptingFranchise = A::rounded(0.2 * waived);
}

// ---- picker choices -------------------------------------------------------------------

void InsuranceCovers::chooseThirdPartyLiabilityInsurance(const CoverBasis& basis, qint64 k) {
    // The index is written before the update because the update returns early while the cover is
    // off. The choice is thus kept and used once the cover is switched on; the glass and scratch
    // choices work the same way.
    slots().thirdPartyLiabilityInsuranceIndex = A::text(k);
    updateThirdPartyLiabilityInsurance(basis, k);
}

void InsuranceCovers::chooseBreakageOfWindscreenInsurance(const CoverBasis& basis, qint64 k) {
    slots().breakageOfWindscreenInsuranceIndex = A::text(k);
    updateBoLiDanDuXian(basis, k);
}

void InsuranceCovers::chooseBodyScratchInsurance(const CoverBasis& basis, qint64 k) {
    slots().bodyScratchInsuranceIndex = A::text(k);
    updateBodyScratchInsurance(basis.barePrice, k);
}

// ---- presets ---------------------------------------------------------------------------

void InsuranceCovers::countInsurance(const CoverBasis& basis) {
    // The set-up runs once per preset. Running it again would undo the user's switches and picker
    // choices, so later calls only reprice.
    if (A::integerValue(slots().tabHadInit) != 0) {
        updateAllLevelInsurance(basis);
        return;
    }
    switch (current_) {
    case BaseLevel:
        initBaseLevelInsurance(basis);
        break;
    case EconomicLevel:
        initEconomicLevelInsurance(basis);
        break;
    case CompleteLevel:
        initCompleteLevelInsurance(basis);
        break;
    default:
        initCustom(basis);
        break;
    }
    slots().tabHadInit = "1";
}

// Adds the ten premium slots without pricing anything, so call it after countInsurance() to get a
// current total.
void InsuranceCovers::countInsuranceAll() {
    const InsuranceSlots& s = slots();
    const double all = read(s.wuGuoZeRenXian) + read(s.thirdPartyLiabilityInsurance) +
                       read(s.vehicleDamageInsuranceXian) + read(s.theftAndRobberyInsurance) +
                       read(s.breakageOfWindscreenInsurance) + read(s.spontaneousLossInsurance) +
                       read(s.specialFaithItemOfExceptingFranchise) + read(s.passengersLiabilityInsurance) +
                       read(s.bodyScratchInsurance) + read(s.wadingInsurance);
    slots().insuranceAll = A::rounded(all);
}

// The starting slots are "0", which counts as on, so the update calls below take effect. Covers
// this preset leaves out get "-1" directly, because an update can never switch a cover off.
void InsuranceCovers::initBaseLevelInsurance(const CoverBasis& basis) {
    updateThirdPartyLiabilityInsurance(basis, 1);
    updateVehicleDamageInsuranceXian(basis);
    updateTheftAndRobberyInsurance(basis);
    updateBoLiDanDuXian(basis, 1);
    updateSpontaneousLossInsurance(basis);
    slots().specialFaithItemOfExceptingFranchise = "-1";
    updateWuGuoZeRenXian();
    updatePassengersLiabilityInsurance("50");
    updateBodyScratchInsurance(basis.barePrice, 0);
    slots().wadingInsurance = "-1";
}

// Keeps third party at amount index 0, vehicle damage, theft, spontaneous loss and scratch; the
// other five covers are written as off.
void InsuranceCovers::initEconomicLevelInsurance(const CoverBasis& basis) {
    updateThirdPartyLiabilityInsurance(basis, 0);
    updateVehicleDamageInsuranceXian(basis);
    updateTheftAndRobberyInsurance(basis);
    slots().breakageOfWindscreenInsurance = "-1";
    updateSpontaneousLossInsurance(basis);
    slots().specialFaithItemOfExceptingFranchise = "-1";
    slots().wuGuoZeRenXian = "-1";
    slots().passengersLiabilityInsurance = "-1";
    updateBodyScratchInsurance(basis.barePrice, 0);
    slots().wadingInsurance = "-1";
}

void InsuranceCovers::initCompleteLevelInsurance(const CoverBasis& basis) {
    updateThirdPartyLiabilityInsurance(basis, 2);
    updateVehicleDamageInsuranceXian(basis);
    updateTheftAndRobberyInsurance(basis);
    updateBoLiDanDuXian(basis, 0);
    updateSpontaneousLossInsurance(basis);
    updateWuGuoZeRenXian();
    updatePassengersLiabilityInsurance("250");
    updateBodyScratchInsurance(basis.barePrice, 0);
    updateWadingInsurance(basis);
    // Last, because the waiver adds up premiums set above, passengers and wading among them.
    initSpecialFaithItemOfExceptingFranchise();
}

// Replays the saved on/off choice of each cover. A saved 1 prices the cover with its default
// amount; a saved -1 writes the off values from the table.
void InsuranceCovers::initCustom(const CoverBasis& basis) {
    KeyValueFile& defaults = UserDefaults::standard();
    for (const CoverEntry& entry : covers()) {
        const QString key = QString::fromUtf8(entry.key);
        // An absent key means on; a stored value without a number counts as 0, so off.
        if (!defaults.contains(key) || A::integerValue(defaults.string(key)) >= 1) {
            setUpCustomCoverOn(basis, entry.cover);
            continue;
        }
        slots().*entry.premium = QString::fromUtf8(entry.offPremium);
        if (entry.index != nullptr) {
            // The index is set for an off cover too, so switching it on later has an amount to
            // price: third party then starts from index 2, glass and scratch from 0.
            slots().*entry.index = QString::fromUtf8(entry.offIndex);
        }
    }
}

// Holds the custom preset's defaults: third-party index 1, glass origin 1, a passenger premium of
// 250 and scratch index 0.
void InsuranceCovers::setUpCustomCoverOn(const CoverBasis& basis, Cover cover) {
    switch (cover) {
    case Cover::ThirdParty:
        return updateThirdPartyLiabilityInsurance(basis, 1);
    case Cover::VehicleDamage:
        return updateVehicleDamageInsuranceXian(basis);
    case Cover::TheftAndRobbery:
        return updateTheftAndRobberyInsurance(basis);
    case Cover::Glass:
        return updateBoLiDanDuXian(basis, 1);
    case Cover::SpontaneousLoss:
        return updateSpontaneousLossInsurance(basis);
    case Cover::WuGuoZeRen:
        return updateWuGuoZeRenXian();
    case Cover::Passengers:
        return updatePassengersLiabilityInsurance("250");
    case Cover::BodyScratch:
        return updateBodyScratchInsurance(basis.barePrice, 0);
    case Cover::Wading:
        return updateWadingInsurance(basis);
    case Cover::SpecialFaith:
        return initSpecialFaithItemOfExceptingFranchise();
    }
}

// Reprices after a change of car, amount or switch. The indexes come back out of the slots, so
// picker choices survive, and covers that are off stay off. No-fault and the waiver follow the
// covers they are derived from.
void InsuranceCovers::updateAllLevelInsurance(const CoverBasis& basis) {
    const InsuranceSlots& s = slots();
    updateThirdPartyLiabilityInsurance(basis, A::integerValue(s.thirdPartyLiabilityInsuranceIndex));
    updateVehicleDamageInsuranceXian(basis);
    updateTheftAndRobberyInsurance(basis);
    updateBoLiDanDuXian(basis, A::integerValue(s.breakageOfWindscreenInsuranceIndex));
    updateSpontaneousLossInsurance(basis);
    updateWuGuoZeRenXian();
    // The slot is handed back to itself: a flat premium has nothing to be recomputed from.
    updatePassengersLiabilityInsurance(s.passengersLiabilityInsurance);
    updateBodyScratchInsurance(basis.barePrice, A::integerValue(s.bodyScratchInsuranceIndex));
    updateWadingInsurance(basis);
    updateSpecialFaithItemOfExceptingFranchise();
}

// ---- switches --------------------------------------------------------------------------

bool InsuranceCovers::switchValueChangeTextTextArrow(const QString& label) {
    return switchCover(label, true);
}

bool InsuranceCovers::switchValueChange(const QString& label) {
    return switchCover(label, false);
}

// Flips the sign of the matching cover's premium and saves the new state. The cover must belong to
// the asked family as well as bear the label, so a known name in the wrong family gives false.
bool InsuranceCovers::switchCover(const QString& label, bool arrowFamily) {
    for (const CoverEntry& entry : covers()) {
        if (entry.arrowFamily != arrowFamily || label != QString::fromUtf8(entry.name)) {
            continue;
        }
        QString& slot = slots().*entry.premium;
        const qint64 value = A::integerValue(slot);
        // A premium of 0 counts as on and turns off as "-1".
        const qint64 flipped = value == 0 ? -1 : -value;
        // A flat 250 becomes "-250" and later "250" again. A cover stored as "-1" becomes "1",
        // which merely marks it as on until countInsurance() puts the priced amount there.
        slot = A::text(flipped);
        KeyValueFile& defaults = UserDefaults::standard();
        const QString key = QString::fromUtf8(entry.key);
        // Only the state is saved under this key, as 1 or -1, which is what initCustom() tests
        // for.
        defaults.set(key, flipped > 0 ? 1 : -1);
        if (entry.index != nullptr) {
            defaults.set(QStringLiteral("%1_index").arg(key), slots().*entry.index);
        }
        return true;
    }
    return false;
}
