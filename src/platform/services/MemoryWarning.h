#pragma once

#include <QString>

// The system's warning that memory runs low. Nothing on this machine raises it by itself; the
// harness and tests fire it with post(). Screens holding large buffers (the camera) observe it
// through the notification centre.
class MemoryWarning {
public:
    static inline const QString kDidReceiveMemoryWarningNotification =
        QStringLiteral("UIApplicationDidReceiveMemoryWarningNotification");

    static void post();
};
