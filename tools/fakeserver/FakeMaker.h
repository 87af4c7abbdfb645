#pragma once

#include "fakeserver/FakeSeries.h"

// A car maker of the catalogue with its series.
struct FakeMaker {
    qint64 id = 0;
    QString name;
    QList<FakeSeries> series;
};
