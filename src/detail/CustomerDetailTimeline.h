#pragma once

#include "detail/CustomerDetailEntity.h"

#include <QObject>

#include <functional>

// Merges a customer's timeline with the customer's records waiting in the upload queues: the
// queued follow-ups and contacts are read on the store's queue, then `detail` is merged
// (mergeDetails, insertData) and handed to `done` on the main thread, dropped when `context`
// is gone by then. With the user's database closed no record is queued, and the timeline
// holds the server's records alone.
//
// A queued record whose upload went unanswered may already be on the server while it waits
// for its look-up: it shows once, as the queued record with its mark, and the server's record
// nearest to where its copy would lie is left out beside it.
class CustomerDetailTimeline {
public:
    static void mergeDetails(CustomerDetailEntity detail, QObject* context,
                             std::function<void(CustomerDetailEntity)> done);
};
