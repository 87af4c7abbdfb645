#pragma once

#include <QString>

// The date line of a customer's timeline, standing before the first record of each day.
class TimeDetailEntity {
public:
    QString timeString;    // the day, "yyyy-MM-dd" in the device's time zone
    qint64 timeNumber = 0; // the time in seconds of the record that opened the day
};
