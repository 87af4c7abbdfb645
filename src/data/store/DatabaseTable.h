#pragma once

#include "data/store/DatabaseQueue.h"
#include "platform/foundation/Dispatch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>

// Base of the table objects. A table object holds its file's queue weakly: once the owner has
// closed the file, every operation asked for from then on answers its fallback (an empty list,
// -1, false); one asked for before the close still runs and answers as it went.
//
// Operations come in two forms: a synchronous one that runs one block on the queue and waits
// (for the background pool and the download), and an asynchronous one that queues the same
// block and hands the answer to `done` on the main thread, dropped when `context` is gone by
// then. Asynchronous calls on one file keep their order.
class DatabaseTable {
public:
    explicit DatabaseTable(std::weak_ptr<DatabaseQueue> dbQueue) : dbQueue_(std::move(dbQueue)) {}

    // The file's queue, held weakly: it is gone once the owner has closed the file.
    std::weak_ptr<DatabaseQueue> dbQueue() const { return dbQueue_; }
    bool isBoundTo(const std::shared_ptr<DatabaseQueue>& queue) const { return dbQueue_.lock() == queue; }

protected:
    template <typename Result, typename Step> Result run(Result fallback, Step step) const {
        const std::shared_ptr<DatabaseQueue> queue = dbQueue_.lock();
        if (!queue) {
            return fallback;
        }
        Result result = fallback;
        const bool succeeded = queue->inDatabase([&](SQLite::Database& database) { result = step(database); });
        return succeeded ? result : fallback;
    }

    template <typename Result, typename Step>
    void runAsync(QObject* context, Result fallback, Step step, std::function<void(Result)> done) const {
        auto deliver = [guard = QPointer<QObject>(context), bound = context != nullptr,
                        done = std::move(done)](Result result) {
            if (!done) {
                return;
            }
            Dispatch::main([guard, bound, done, result = std::move(result)] {
                if (!bound || guard) {
                    done(result);
                }
            });
        };
        const std::shared_ptr<DatabaseQueue> queue = dbQueue_.lock();
        if (!queue) {
            deliver(std::move(fallback));
            return;
        }
        auto result = std::make_shared<Result>(fallback);
        queue->async([result, step = std::move(step)](SQLite::Database& database) { *result = step(database); },
                     [result, fallback = std::move(fallback), deliver = std::move(deliver)](bool succeeded) {
                         deliver(succeeded ? *result : fallback);
                     });
    }

    // run and runAsync for a step that takes the connection and then `args`. The asynchronous
    // form keeps copies of the arguments until its block has run.
    template <typename Result, typename... Params, typename... Args>
    Result runStep(std::type_identity_t<Result> fallback, Result (*step)(SQLite::Database&, Params...),
                   const Args&... args) const {
        return run(std::move(fallback), [&](SQLite::Database& database) { return step(database, args...); });
    }

    template <typename Result, typename... Params, typename... Args>
    void runStepAsync(QObject* context, std::type_identity_t<std::function<void(Result)>> done,
                      std::type_identity_t<Result> fallback, Result (*step)(SQLite::Database&, Params...),
                      Args... args) const {
        runAsync(
            context, std::move(fallback),
            [step, args...](SQLite::Database& database) { return step(database, args...); }, std::move(done));
    }

private:
    std::weak_ptr<DatabaseQueue> dbQueue_;
};
