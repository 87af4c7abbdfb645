#pragma once

#include "customers/PendingMessageEntity.h"
#include "data/net/RKSHttpRequestSupport.h"

// The pending leads of the signed-in salesperson. Reach it as RKSHttpRequest::...
class RKSHttpRequestPending : public RKSHttpRequestSupport {
public:
    using LeadsSuccess = std::function<void(const QList<PendingMessageEntity>& leads)>;

    // Fetches the leads (waiting up to 120 s) and makes the local pending-lead store an exact
    // copy of them before `success` gets them; entries that are not leads are left out, and a
    // list the device must not keep, or a result without a list, is refused like an unusable
    // reply (see PendingLeadList), each logged with its reason. A failure or a refusal leaves
    // the store as it was, and `failure` gets the shown message. Signed out: "Not Login." and
    // nothing is sent. A reply that arrives after its salesperson signed out is not stored and
    // fails with "Not Login.", so one user's leads never land in another's store.
    //
    // `stillWanted`, when given, is asked as the reply arrives: answering no drops the reply
    // unheard (nothing stored, neither callback run), so a caller whose later load overtook
    // this one never has an older list written over the newer one.
    static void getToDoListSuccess(LeadsSuccess success, MessageFailure failure,
                                   std::function<bool()> stillWanted = {});
};
