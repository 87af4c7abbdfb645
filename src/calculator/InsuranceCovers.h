#pragma once

#include "calculator/InsuranceSlots.h"

#include <QString>

#include <array>

// What the cover formulas read of the calculator besides a preset's own slots.
struct CoverBasis {
    QString barePrice;
    qint64 seatClass = 0;
};

// The ten commercial covers under four presets: each preset's slots, the cover formulas, the
// presets' set-ups and the on/off switches, whose custom-preset choices persist in the user
// defaults. Every operation works on the current preset. A cover formula does nothing at all
// while its cover is off.
class InsuranceCovers {
public:
    enum Preset { BaseLevel = 0, EconomicLevel = 1, CompleteLevel = 2, Custom = 3 };
    static constexpr int kPresetCount = 4;

    // The initial slots of every preset, respectively none at all.
    void allocAll();
    void releaseAll();

    int current() const { return current_; }
    // Presets outside 0 to 3 are ignored.
    void setCurrent(int preset);
    const InsuranceSlots& slots() const { return presets_[current_]; }

    // The cover formulas.
    void updateThirdPartyLiabilityInsurance(const CoverBasis& basis, qint64 amountIndex);
    void updateVehicleDamageInsuranceXian(const CoverBasis& basis);
    void updateTheftAndRobberyInsurance(const CoverBasis& basis);
    void updateBoLiDanDuXian(const CoverBasis& basis, qint64 origin);
    void updateSpontaneousLossInsurance(const CoverBasis& basis);
    void updateWuGuoZeRenXian();
    void updatePassengersLiabilityInsurance(const QString& premium);
    void updateBodyScratchInsurance(const QString& price, qint64 amountIndex);
    void updateWadingInsurance(const CoverBasis& basis);
    void updateSpecialFaithItemOfExceptingFranchise();
    // The deductible waiver whether or not it is on; the set-ups use it.
    void initSpecialFaithItemOfExceptingFranchise();

    // A choice on a cover's picker: the preset's amount (or origin) becomes k, then the cover
    // is priced with it.
    void chooseThirdPartyLiabilityInsurance(const CoverBasis& basis, qint64 k);
    void chooseBreakageOfWindscreenInsurance(const CoverBasis& basis, qint64 k);
    void chooseBodyScratchInsurance(const CoverBasis& basis, qint64 k);

    // Sets the preset up on its first computation, else brings its covers up to date.
    void countInsurance(const CoverBasis& basis);
    void countInsuranceAll();

    // Switch the cover the row label names (third party, glass and scratch for the first;
    // the other seven for the second). False, with nothing changed, for any other label.
    bool switchValueChangeTextTextArrow(const QString& label);
    bool switchValueChange(const QString& label);

private:
    enum class Cover {
        ThirdParty,
        VehicleDamage,
        TheftAndRobbery,
        Glass,
        SpontaneousLoss,
        WuGuoZeRen,
        Passengers,
        BodyScratch,
        Wading,
        SpecialFaith
    };
    struct CoverEntry {
        Cover cover;
        const char* name;
        const char* key;
        QString InsuranceSlots::*premium;
        QString InsuranceSlots::*index; // amount or origin; null for covers without one
        bool arrowFamily;               // switched through switchValueChangeTextTextArrow
        const char* offPremium;         // the custom preset's slot when its key says off
        const char* offIndex;           // and the amount or origin then, where it has one
    };
    // Every cover, in the order the custom preset reads their keys.
    static const std::array<CoverEntry, 10>& covers();

    InsuranceSlots& slots() { return presets_[current_]; }
    bool isOff(QString InsuranceSlots::*premium) const;

    void initBaseLevelInsurance(const CoverBasis& basis);
    void initEconomicLevelInsurance(const CoverBasis& basis);
    void initCompleteLevelInsurance(const CoverBasis& basis);
    void initCustom(const CoverBasis& basis);
    void setUpCustomCoverOn(const CoverBasis& basis, Cover cover);
    void updateAllLevelInsurance(const CoverBasis& basis);
    bool switchCover(const QString& label, bool arrowFamily);

    std::array<InsuranceSlots, kPresetCount> presets_;
    int current_ = Custom;
};
