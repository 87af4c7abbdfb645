#pragma once

#include <QString>

// Once-a-day flags of the signed-in user: a flag holds the local date it was last set on.
class DayUpdateInfo {
public:
    static const QString kSetupInfoUpateTime; // "SetupInfoUpateTime"

    static void updateUpdateTimeByKey(const QString& name);
    static bool hadUpdateTodayByKey(const QString& name);

private:
    // "<user phone>_<name>".
    static QString userKey(const QString& name);
};
