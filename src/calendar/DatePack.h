#pragma once

#include <QtGlobal>

// A date and time handed to the reminder editor and written back by it.
class DatePack {
public:
    qint64 y = 0;
    qint64 m = 0; // 1-12
    qint64 d = 0;
    qint64 HH = 0; // 0-23
    qint64 mm = 0;
};
