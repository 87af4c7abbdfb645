#include "data/sync/LedgeredUpload.h"
#include "data/sync/UploadFailure.h"

#include <gtest/gtest.h>

namespace {

using Type = RKSHttpRequestErrorType;

// Only the server's refusal, or a request that never reached it, says an upload left nothing;
// everything else leaves it unknown. A refusal is told by its type, never by its code, which
// may look like any transport's. Of refusals, -200 refuses the session: the record stays, the
// pass ends, and its customer is not taken for gone; any other code refuses the record itself.
TEST(UploadFailure, OnlyARefusalOrAnUnreachedServerSaysNothingWasStored) {
    const struct {
        const char* name;
        Type type;
        qint64 code;
        bool leftNoCopy;
        bool unreachable;
        bool customerGone;
        bool sessionRefused;
        bool recordRefused;
    } cases[] = {
        {"cannot connect", Type::NetworkFailure, -1004, true, true, false, false, false},
        {"no network", Type::NetworkFailure, -1009, true, true, false, false, false},
        {"timed out", Type::NetworkFailure, -1001, false, true, false, false, false},
        {"connection lost", Type::NetworkFailure, -1005, false, true, false, false, false},
        {"cancelled", Type::NetworkFailure, -999, false, false, false, false, false},
        {"status 5xx", Type::NetworkFailure, -1011, false, false, false, false, false},
        {"a login page", Type::NetworkFailure, -1016, false, false, false, false, false},
        {"not JSON", Type::NetworkFailure, 3840, false, false, false, false, false},
        {"no result", Type::UnusableReply, 0, false, false, false, false, false},
        {"nothing asked for in the reply", Type::UnusableReply, 1, false, false, true, false, false},
        {"refused", Type::ServerRefusal, 3, true, false, true, false, true},
        {"refused with a time-out's code", Type::ServerRefusal, -1001, true, false, true, false, true},
        {"refused with code 1", Type::ServerRefusal, 1, true, false, true, false, true},
        {"the session refused", Type::ServerRefusal, -200, true, false, false, true, false},
        {"a transport's -200", Type::NetworkFailure, -200, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UploadFailure failure = UploadFailure::of(c.type, c.code);
        EXPECT_EQ(failure.leftNoCopy(), c.leftNoCopy);
        EXPECT_EQ(failure.isUnreachable(), c.unreachable);
        EXPECT_EQ(failure.isCustomerGone(), c.customerGone);
        EXPECT_EQ(failure.isSessionRefused(), c.sessionRefused);
        EXPECT_EQ(failure.isRecordRefused(), c.recordRefused);
        EXPECT_EQ(failure.endsPass(), c.unreachable || c.sessionRefused);
        EXPECT_EQ(LedgeredUpload::answerOf(failure),
                  c.leftNoCopy ? UploadLedger::Answer::NotStored : UploadLedger::Answer::Unknown);
    }
}

} // namespace
