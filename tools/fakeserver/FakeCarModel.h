#pragma once

#include <QString>

// A concrete car model of a series.
struct FakeCarModel {
    qint64 id = 0;
    QString name;
};
