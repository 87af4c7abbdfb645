#pragma once

#include "data/json/BaseData.h"

// One car series of a maker.
class SeriesEntity : public BaseData<SeriesEntity> {
public:
    qint64 seriesID = 0;
    QString name;

    static const KeyMap& keyMap();
};
