/*
 * Builds the reporting methods from one event table and sends their names to the analytics client.
 * The table is included twice here under different macros, first to count its lines and then to
 * define the methods. Adding an event therefore means changing the table and the expected count
 * together.
 */
#include "util/ReportManager.h"

#include "platform/services/AnalyticsClient.h"

namespace {

void send(const char* eventName) {
    AnalyticsClient::sharedInstance().event(QString::fromLatin1(eventName));
}

// One count per line of the table, so a line lost or doubled in an edit fails the build.
constexpr int kEventCount = 0
#define REPORT_EVENT(Name) +1
#define REPORT_RENAMED(operation, eventName) +1
#include "util/ReportManagerEvents.def"
#undef REPORT_EVENT
#undef REPORT_RENAMED
    ;
static_assert(kEventCount == 110, "the analytics table holds 110 events");

} // namespace

// clang-format off
#define REPORT_EVENT(Name) void ReportManager::r_##Name() { send(#Name); }
#define REPORT_RENAMED(operation, eventName) void ReportManager::operation() { send(eventName); }
// clang-format on
#include "util/ReportManagerEvents.def"
#undef REPORT_EVENT
#undef REPORT_RENAMED

// The source matters for page 2 alone, so (1, 7) still reports the customer detail event.
void ReportManager::reportForwardPageSouce(qint32 page, qint32 customerBookSource) {
    if (page == 1) {
        r_Event_CustomerDetailPage_FWDSucess();
        return;
    }
    if (page != 2) {
        return;
    }
    switch (customerBookSource) {
    case 0:
        r_Event_MCPage_RCSubPage_FWDSucess();
        break;
    case 1:
        r_Event_MCPage_RankSubPage_FWDSucess();
        break;
    case 2:
        r_Event_MCPage_PBSubPage_FWDSucess();
        break;
    default:
        break;
    }
}
