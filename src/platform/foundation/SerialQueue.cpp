#include "platform/foundation/SerialQueue.h"

#include <QtGlobal>

#include <future>

SerialQueue::SerialQueue(QString label) : label_(std::move(label)), worker_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void SerialQueue::async(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

bool SerialQueue::sync(const std::function<void()>& block) {
    if (isCurrent()) {
        qWarning("SerialQueue %s: sync called from its own queue, refused", qPrintable(label_));
        return false;
    }
    std::promise<void> done;
    async([&block, &done] {
        block();
        done.set_value();
    });
    done.get_future().wait();
    return true;
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == worker_.get_id(); }

void SerialQueue::run() {
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
            if (blocks_.empty()) {
                return;
            }
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        block();
    }
}
