#pragma once

#include <QString>

// One insurance preset's covers. A premium slot holds an amount text: 0 or more means the
// cover is on, a negative value that it is off (its magnitude kept, so that switching it on
// again restores a flat premium). Amount indexes and the glass origin are texts too.
struct InsuranceSlots {
    QString thirdPartyLiabilityInsurance;
    QString thirdPartyLiabilityInsuranceIndex;
    QString vehicleDamageInsuranceXian;
    QString theftAndRobberyInsurance;
    QString breakageOfWindscreenInsurance;
    QString breakageOfWindscreenInsuranceIndex;
    QString spontaneousLossInsurance;
    QString specialFaithItemOfExceptingFranchise;
    QString wuGuoZeRenXian;
    QString passengersLiabilityInsurance;
    QString bodyScratchInsurance;
    QString bodyScratchInsuranceIndex;
    QString bodyScratchInsuranceName;
    QString wadingInsurance;
    QString insuranceAll;
    // "1" once the preset's covers were set up.
    QString tabHadInit;

    // The slots of a preset before its set-up: every premium "0", the preset's own third-party
    // amount, domestic glass, the smallest scratch amount.
    static InsuranceSlots initial(const QString& thirdPartyIndex) {
        InsuranceSlots s;
        s.thirdPartyLiabilityInsurance = s.vehicleDamageInsuranceXian = s.theftAndRobberyInsurance = "0";
        s.breakageOfWindscreenInsurance = s.spontaneousLossInsurance = "0";
        s.specialFaithItemOfExceptingFranchise = s.wuGuoZeRenXian = s.passengersLiabilityInsurance = "0";
        s.bodyScratchInsurance = s.bodyScratchInsuranceIndex = s.bodyScratchInsuranceName = "0";
        s.wadingInsurance = s.tabHadInit = "0";
        s.thirdPartyLiabilityInsuranceIndex = thirdPartyIndex;
        s.breakageOfWindscreenInsuranceIndex = "1";
        return s;
    }
};
