#pragma once

#include <memory>
#include <mutex>

// The process-wide instance of a per-user class: made on first use under a lock, dropped at
// sign-out so the next user gets a new one. Holders keep a dropped instance alive until they
// let go.
template <typename T> class SharedInstance {
public:
    static std::shared_ptr<T> get() {
        std::lock_guard lock(mutex());
        std::shared_ptr<T>& instance = slot();
        if (!instance) {
            instance = std::shared_ptr<T>(new T);
        }
        return instance;
    }

    // Forgets `instance` when it is still the shared one.
    static void drop(const T* instance) {
        std::shared_ptr<T> dropped;
        std::lock_guard lock(mutex());
        if (slot().get() == instance) {
            dropped = std::move(slot());
        }
    }

private:
    static std::mutex& mutex() {
        static std::mutex lock;
        return lock;
    }
    static std::shared_ptr<T>& slot() {
        static std::shared_ptr<T> instance;
        return instance;
    }
};
