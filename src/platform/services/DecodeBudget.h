#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

// The memory that pictures being decoded may take together, across every thread. A decode
// asks for its share before it starts and gives it back when it ends; a share that does not fit
// waits in a queue until enough comes back, holding no thread while it waits, and its work is
// then started on the background pool. Shares are handed out in the order asked, so a large
// picture waits for the ones before it, and the ones after it wait for it instead of passing it
// for ever. A share larger than the whole budget takes the whole budget: it runs alone.
//
// A budget may end while shares are out (their work still runs on the pool): those give their
// bytes back to its ledger, which lives on until the last of them is back. The requests still
// waiting when it ends are dropped unstarted.
class DecodeBudget {
    struct Ledger;

public:
    // What a decode holds while it runs; gives its bytes back when it goes.
    class Share {
    public:
        Share(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        Share& operator=(Share&& other) noexcept;
        ~Share();

        // Whether this share is what a request of `bytes` would be given.
        bool covers(qint64 bytes) const;

    private:
        friend class DecodeBudget;
        Share(std::shared_ptr<Ledger> ledger, qint64 bytes);
        void giveBack();

        std::shared_ptr<Ledger> ledger_;
        qint64 bytes_;
    };

    // The work a share was asked for; it holds the share for as long as it keeps it.
    using Start = std::function<void(Share share)>;
    // Whether a request is still wanted; asked from any thread, so it must be cheap and safe
    // there (an atomic flag). A request no longer wanted when its turn comes is dropped.
    using Wanted = std::function<bool()>;

    explicit DecodeBudget(qint64 bytes);
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // A share of `bytes` at once, when it fits and no request waits before it; none otherwise.
    std::optional<Share> tryTake(qint64 bytes);
    // Runs `start` on the background pool with a share of `bytes` once it fits and every request
    // before it has been served or dropped; never waits on the calling thread. Unless `wanted`
    // is empty, the request is dropped unstarted once it says no.
    void request(qint64 bytes, Start start, Wanted wanted = {});
    // How many requests wait for their share now.
    int waiting() const;

private:
    // Starts the requests at the head of the ledger's queue that fit, and drops the unwanted ones.
    static void serve(const std::shared_ptr<Ledger>& ledger);

    const std::shared_ptr<Ledger> ledger_;
};
