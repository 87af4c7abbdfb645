#pragma once

#include "calculator/ItemViewData.h"

#include <QList>

class CalculatorModel;

// The rows of the calculator's three tabs, before and after the first count, read afresh from
// the model on every call; and the height of each row type. The lists' lengths are fixed:
// A 3, B 6, C 20, D 22, E 17.
class ItemViewManager {
public:
    using Rows = QList<ItemViewData>;

    // Before the first count: full payment and insurance show list A, the loan list B. Each
    // pair gives the same list, whether or not a car model is named.
    static Rows typesFullAmoutHadNotice(const CalculatorModel& model) {
        return typesFullAmoutHadNoticeBase(model);
    }
    static Rows typesFullAmount(const CalculatorModel& model) { return typesFullAmoutHadNoticeBase(model); }
    static Rows typesLoanHadNotice(const CalculatorModel& model) { return typesLoanHadNoticeBase(model); }
    static Rows typesLoan(const CalculatorModel& model) { return typesLoanHadNoticeBase(model); }
    static Rows typesInsuranceHadNotice(const CalculatorModel& model) {
        return typesFullAmoutHadNoticeBase(model);
    }
    static Rows typesInsurance(const CalculatorModel& model) { return typesFullAmoutHadNoticeBase(model); }

    // After it: lists C, D and E.
    static Rows typesFullAmountResult(const CalculatorModel& model) {
        return typesFullAmountResultBase(model);
    }
    static Rows typesLoanResult(const CalculatorModel& model) { return typesLoanResultBase(model); }
    static Rows typesInsuranceResult(const CalculatorModel& model) { return typesInsuranceResultBase(model); }

    // Points; 0 for a number that is no row type.
    static int heightOfItem(int type);

private:
    static Rows typesFullAmoutHadNoticeBase(const CalculatorModel& model);
    static Rows typesLoanHadNoticeBase(const CalculatorModel& model);
    static Rows typesFullAmountResultBase(const CalculatorModel& model);
    static Rows typesLoanResultBase(const CalculatorModel& model);
    static Rows typesInsuranceResultBase(const CalculatorModel& model);

    // The ten cover rows, each carrying the current preset as its cover-switch code.
    static Rows coverRows(const CalculatorModel& model);
    // The down-payment row's label and value: the ratio beside the bare share once there is a
    // down payment, else the ratio alone.
    static QString downPaymentLabel(const CalculatorModel& model);
    static QString downPaymentValue(const CalculatorModel& model);
};
