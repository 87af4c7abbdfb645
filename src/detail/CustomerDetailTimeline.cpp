#include "detail/CustomerDetailTimeline.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"

#include <memory>

void CustomerDetailTimeline::mergeDetails(CustomerDetailEntity detail, QObject* context,
                                          std::function<void(CustomerDetailEntity)> done) {
    const std::shared_ptr<DBHelper> database = DBHelper::sharedInstance();
    const std::shared_ptr<ContactQueueDB> contacts = database->contactQueueDB();
    const qint64 cid = detail.cid;
    // The queued follow-ups, then the queued contacts, each read on the file's queue.
    database->traceDB()->getAllDataWithCid(
        cid, context,
        [contacts, cid, context, detail = std::move(detail),
         done = std::move(done)](TraceDB::Notes traces) mutable {
            contacts->getAllContactDataByCid(
                cid, context,
                [traces = std::move(traces), detail = std::move(detail),
                 done = std::move(done)](ContactQueueDB::Records queued) mutable {
                    detail.mergeDetails(traces, queued);
                    detail.insertData();
                    done(std::move(detail));
                });
        });
}
