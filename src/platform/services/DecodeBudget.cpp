#include "platform/services/DecodeBudget.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <utility>
#include <vector>

DecodeBudget::Share::Share(Share&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
    other.budget_ = nullptr;
}

DecodeBudget::Share& DecodeBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        if (budget_) {
            budget_->giveBack(bytes_);
        }
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = other.bytes_;
    }
    return *this;
}

DecodeBudget::Share::~Share() {
    if (budget_) {
        budget_->giveBack(bytes_);
    }
}

bool DecodeBudget::Share::covers(qint64 bytes) const {
    return budget_ && bytes_ >= budget_->shareOf(bytes);
}

DecodeBudget::DecodeBudget(qint64 bytes) : capacity_(bytes), free_(bytes) {}

qint64 DecodeBudget::shareOf(qint64 bytes) const { return std::clamp<qint64>(bytes, 0, capacity_); }

std::optional<DecodeBudget::Share> DecodeBudget::tryTake(qint64 bytes) {
    const qint64 share = shareOf(bytes);
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || share > free_) {
        return std::nullopt;
    }
    free_ -= share;
    return Share(this, share);
}

void DecodeBudget::request(qint64 bytes, Start start, Wanted wanted) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({shareOf(bytes), std::move(start), std::move(wanted)});
    }
    serve();
}

int DecodeBudget::waiting() const {
    std::lock_guard lock(mutex_);
    return int(queue_.size());
}

void DecodeBudget::giveBack(qint64 bytes) {
    {
        std::lock_guard lock(mutex_);
        free_ += bytes;
    }
    serve();
}

void DecodeBudget::serve() {
    std::vector<Request> served;
    std::vector<Request> dropped;
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty()) {
            Request& next = queue_.front();
            if (next.wanted && !next.wanted()) {
                dropped.push_back(std::move(next));
            } else if (next.bytes <= free_) {
                free_ -= next.bytes;
                served.push_back(std::move(next));
            } else {
                break;
            }
            queue_.pop_front();
        }
    }
    // Started, and the dropped ones destroyed, outside the lock: either may give a share back.
    for (Request& request : served) {
        auto share = std::make_shared<Share>(Share(this, request.bytes));
        Dispatch::background([start = std::move(request.start), share] { start(std::move(*share)); });
    }
}
