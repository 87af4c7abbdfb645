#pragma once

#include <QString>

// A concrete car model of a series.
struct FakeSpec {
    qint64 id = 0;
    QString name;
};
