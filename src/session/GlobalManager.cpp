#include "session/GlobalManager.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFloating(const QVariant& number) {
    const int type = number.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// An id held as a whole number against a number that may be floating: equal when the
// floating value is exactly that whole number.
bool sameNumber(qint64 id, const QVariant& number) {
    if (!isFloating(number)) {
        bool isInteger = false;
        const qint64 value = number.toLongLong(&isInteger);
        return isInteger && value == id;
    }
    constexpr double wholeRange = 9223372036854775808.0; // 2^63
    const double value = number.toDouble();
    return std::trunc(value) == value && value >= -wholeRange && value < wholeRange && qint64(value) == id;
}

} // namespace

GlobalManager& GlobalManager::shareInstance() {
    static GlobalManager instance;
    return instance;
}

bool GlobalManager::isCidExistInPendingData(const QVariant& cid) const {
    if (!pendingData_) {
        return false;
    }
    const auto& leads = pendingData_->pendingMessageEntityList;
    return std::any_of(leads.begin(), leads.end(),
                       [&cid](const PendingMessageEntity& lead) { return sameNumber(lead.cid, cid); });
}
