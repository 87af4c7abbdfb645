#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// The memory that pictures being decoded may take together, across every thread. A decode
// takes its share before it starts and gives it back when it ends; a share that does not fit
// waits until enough comes back. Shares are handed out in the order asked, so a large picture
// waits for the ones before it, and the ones after it wait for it instead of passing it for
// ever. A share larger than the whole budget takes the whole budget: it runs alone.
class DecodeBudget {
public:
    // What a decode holds while it runs; gives its bytes back when it goes.
    class Share {
    public:
        Share(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        Share& operator=(Share&&) = delete;
        ~Share();

    private:
        friend class DecodeBudget;
        Share(DecodeBudget* budget, qint64 bytes) : budget_(budget), bytes_(bytes) {}
        DecodeBudget* budget_;
        qint64 bytes_;
    };

    explicit DecodeBudget(qint64 bytes);

    // Blocks the calling thread until `bytes` fit; never call it on the main thread.
    Share take(qint64 bytes);
    // How many takers wait for their share now.
    int waiting() const;

private:
    void giveBack(qint64 bytes);

    const qint64 capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    qint64 free_;
    quint64 nextTicket_ = 0;
    quint64 serving_ = 0;
};
