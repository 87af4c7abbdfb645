#pragma once

#include <QLatin1String>
#include <QString>

// A system notice of the dealership with its HTML body. The time is in milliseconds.
struct FakeNotice {
    // Stands in the body for the server's own address as the app reached it, so that a
    // picture the server serves shows in the notice.
    static constexpr QLatin1String kServerAddress{"{server}"};

    qint64 aid = 0;
    QString title;
    qint64 time = 0;
    QString html;
};
