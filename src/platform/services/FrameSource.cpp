/*
 * Moves accepted frames to the main thread, holding pending_ from the exchange until the handler
 * has returned.
 */
#include "platform/services/FrameSource.h"

#include "platform/foundation/Dispatch.h"

void FrameSource::deliver(const QVideoFrame& frame) {
    if (pending_.exchange(true)) {
        ++dropped_;
        return;
    }
    Dispatch::main(this, [this, frame] {
        if (isRunning() && handler_) {
            handler_(frame);
        }
        pending_ = false;
    });
}
