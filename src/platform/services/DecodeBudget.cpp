#include "platform/services/DecodeBudget.h"

#include <algorithm>

DecodeBudget::Share::Share(Share&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
    other.budget_ = nullptr;
}

DecodeBudget::Share::~Share() {
    if (budget_) {
        budget_->giveBack(bytes_);
    }
}

DecodeBudget::DecodeBudget(qint64 bytes) : capacity_(bytes), free_(bytes) {}

DecodeBudget::Share DecodeBudget::take(qint64 bytes) {
    const qint64 share = std::clamp<qint64>(bytes, 0, capacity_);
    std::unique_lock lock(mutex_);
    const quint64 ticket = nextTicket_++;
    changed_.wait(lock, [&] { return ticket == serving_ && free_ >= share; });
    free_ -= share;
    ++serving_;
    // The next in line may fit too.
    changed_.notify_all();
    return Share(this, share);
}

int DecodeBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return int(nextTicket_ - serving_);
}

void DecodeBudget::giveBack(qint64 bytes) {
    {
        std::lock_guard lock(mutex_);
        free_ += bytes;
    }
    changed_.notify_all();
}
