#pragma once

#include <QString>

// A system notice of the dealership with its HTML body. The time is in milliseconds.
struct FakeNotice {
    qint64 aid = 0;
    QString title;
    qint64 time = 0;
    QString html;
};
