#pragma once

#include <QtGlobal>

// The two marks of the tab bar that the set-up state lights: the "My" red dot and the
// pending-lead count. The app's delegate, which owns the tab bar, implements them and hands
// itself to SetupManager at start-up; without it (tests of the set-up state alone) the marks
// are simply not shown.
class TabBarMarks {
public:
    virtual ~TabBarMarks() = default;

    virtual void addRedDotForUserCenter() = 0;
    virtual void cancelRedDotForUserCenter() = 0;
    virtual void addRedDotForPendingMessageWithNum(qint64 count) = 0;
    virtual void cancelRedDotForPendingMessage() = 0;
};
