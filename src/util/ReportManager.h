#pragma once

#include <QtGlobal>

// Reports what the salesperson does to the usage-analytics client: one operation per event,
// each sending its fixed event name and nothing else. Callable from any thread.
class ReportManager {
public:
#define REPORT_EVENT(Name) static void r_##Name();
#define REPORT_RENAMED(operation, eventName) static void operation();
#include "util/ReportManagerEvents.def"
#undef REPORT_EVENT
#undef REPORT_RENAMED

    // A forward to a colleague succeeded. `page` 2 is the customer book, whose sub-page
    // `customerBookSource` is 0 recent contact, 1 level, 2 pinyin initial; page 1 is the
    // customer detail. Any other pair reports nothing.
    static void reportForwardPageSouce(qint32 page, qint32 customerBookSource);
};
