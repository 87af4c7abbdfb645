#pragma once

// Told by the upload worker, on the main thread, when a pass over the waiting records starts
// and when it ends (also when there turned out to be nothing to send).
class AsynQueueManagerStrategyADelegate {
public:
    virtual ~AsynQueueManagerStrategyADelegate() = default;

    virtual void notifyAsynQueueStart() = 0;
    virtual void notifyAsynQueueFinish() = 0;
};
