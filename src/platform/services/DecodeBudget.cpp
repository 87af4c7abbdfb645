/*
 * Rations a fixed number of bytes among concurrent jobs, in the order they ask. tryTake and serve
 * subtract from the ledger's free count, and a Share adds its bytes back when it goes, which calls
 * serve again for the queue. The ledger's mutex guards the count and the queue; it is not
 * recursive, so shares must not be given back while it is held.
 */
#include "platform/services/DecodeBudget.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// What the budget holds and owes, shared by the budget and every share it gave out.
struct DecodeBudget::Ledger {
    struct Request {
        qint64 bytes;
        Start start;
        Wanted wanted;
    };

    explicit Ledger(qint64 bytes) : capacity(bytes), free(bytes) {}

    // With a capacity of 100, a request for 250 counts as 100 and so fits once everything is back;
    // a negative one counts as 0.
    qint64 shareOf(qint64 bytes) const { return std::clamp<qint64>(bytes, 0, capacity); }

    const qint64 capacity;
    std::mutex mutex;
    qint64 free;
    std::deque<Request> queue;
};

DecodeBudget::Share::Share(std::shared_ptr<Ledger> ledger, qint64 bytes)
    : ledger_(std::move(ledger)), bytes_(bytes) {}

// Moving empties the other share's ledger_, so its destructor gives nothing back and the bytes are
// returned once.
DecodeBudget::Share::Share(Share&& other) noexcept
    : ledger_(std::move(other.ledger_)), bytes_(other.bytes_) {}

DecodeBudget::Share& DecodeBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        giveBack();
        ledger_ = std::move(other.ledger_);
        bytes_ = other.bytes_;
    }
    return *this;
}

DecodeBudget::Share::~Share() {
    giveBack();
}

bool DecodeBudget::Share::covers(qint64 bytes) const {
    return ledger_ && bytes_ >= ledger_->shareOf(bytes);
}

void DecodeBudget::Share::giveBack() {
    // The exchange makes a second call do nothing, and the local pointer keeps the ledger alive
    // until serve returns.
    if (const std::shared_ptr<Ledger> ledger = std::exchange(ledger_, nullptr)) {
        {
            std::lock_guard lock(ledger->mutex);
            ledger->free += bytes_;
        }
        serve(ledger);
    }
}

DecodeBudget::DecodeBudget(qint64 bytes) : ledger_(std::make_shared<Ledger>(bytes)) {}

DecodeBudget::~DecodeBudget() {
    // Declared outside the locked block, so the requests are destroyed after the unlock; a
    // callback may own a share, whose end takes the same mutex.
    std::deque<Ledger::Request> dropped;
    {
        std::lock_guard lock(ledger_->mutex);
        dropped.swap(ledger_->queue);
    }
}

std::optional<DecodeBudget::Share> DecodeBudget::tryTake(qint64 bytes) {
    const qint64 share = ledger_->shareOf(bytes);
    std::lock_guard lock(ledger_->mutex);
    // A small request is refused while others wait, even if it would fit, so that it does not
    // overtake them.
    if (!ledger_->queue.empty() || share > ledger_->free) {
        return std::nullopt;
    }
    ledger_->free -= share;
    return Share(ledger_, share);
}

void DecodeBudget::request(qint64 bytes, Start start, Wanted wanted) {
    {
        std::lock_guard lock(ledger_->mutex);
        ledger_->queue.push_back({ledger_->shareOf(bytes), std::move(start), std::move(wanted)});
    }
    serve(ledger_);
}

int DecodeBudget::waiting() const {
    std::lock_guard lock(ledger_->mutex);
    return int(ledger_->queue.size());
}

void DecodeBudget::serve(const std::shared_ptr<Ledger>& ledger) {
    std::vector<Ledger::Request> served;
    std::vector<Ledger::Request> dropped;
    {
        std::lock_guard lock(ledger->mutex);
        while (!ledger->queue.empty()) {
            Ledger::Request& next = ledger->queue.front();
            // Asked with the mutex held, so wanted must not call into the budget.
            if (next.wanted && !next.wanted()) {
                dropped.push_back(std::move(next));
            } else if (next.bytes <= ledger->free) {
                ledger->free -= next.bytes;
                served.push_back(std::move(next));
            } else {
                // The first request that does not fit holds up the rest: with 30 free, a head of
                // 50 also keeps a following 10 waiting.
                break;
            }
            ledger->queue.pop_front();
        }
    }
    // Started, and the dropped ones destroyed, outside the lock: either may give a share back.
    for (Ledger::Request& request : served) {
        // A Share can only be moved; behind a shared pointer the lambda holding it stays copyable.
        auto share = std::make_shared<Share>(Share(ledger, request.bytes));
        Dispatch::background([start = std::move(request.start), share] { start(std::move(*share)); });
    }
}
