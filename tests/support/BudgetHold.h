#pragma once

#include "platform/services/DecodeBudget.h"

#include <limits>
#include <optional>

// Holds part of a decode budget (the whole of it unless told) from its making until release()
// or its end, as a decode running that long would: what is asked meanwhile waits for it. Made
// while nothing else waits, as the share is taken at once.
class BudgetHold {
public:
    explicit BudgetHold(DecodeBudget& budget, qint64 bytes = std::numeric_limits<qint64>::max())
        : share_(budget.tryTake(bytes)) {}

    // False when the budget could not give the share at once.
    bool holds() const { return share_.has_value(); }
    void release() { share_.reset(); }

private:
    std::optional<DecodeBudget::Share> share_;
};
