#pragma once

#include <QObject>

#include <functional>

class ObjectAdditions {
public:
    // Runs `block` once on the main thread after `delay` seconds, unless `owner` is gone by
    // then. Callable from any thread.
    static void performBlock(QObject* owner, std::function<void()> block, double delay);
};
