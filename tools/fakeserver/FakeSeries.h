#pragma once

#include "fakeserver/FakeCarModel.h"

#include <QList>

// A car series of a maker with its specs.
struct FakeSeries {
    qint64 id = 0;
    QString name;
    QList<FakeCarModel> specs;
};
