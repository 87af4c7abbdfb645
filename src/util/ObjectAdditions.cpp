/*
 * Schedules a delayed call through the dispatcher, tied to an owner.
 */
#include "util/ObjectAdditions.h"

#include "platform/foundation/Dispatch.h"

void ObjectAdditions::performBlock(QObject* owner, std::function<void()> block, double delay) {
    Dispatch::after(delay, owner, std::move(block));
}
