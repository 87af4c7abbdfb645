#pragma once

#include <QtGlobal>

// Stands in for the number on the application's icon. A phone shows it on its home screen; a
// desktop window has no icon number, so it is held here for the process, where push messages
// can set it and the start-up can clear it. Callable from any thread.
class ApplicationIconBadge {
public:
    static qint64 applicationIconBadgeNumber();
    // A negative number is kept as 0, as the phone shows no badge for it.
    static void setApplicationIconBadgeNumber(qint64 number);
};
