#pragma once

#include <QString>

// A dealership of the fake data set.
struct FakeDealer {
    qint64 id = 0;
    QString name;
    QString shortName;
    QString address;
};
