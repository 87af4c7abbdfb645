#pragma once

#include "data/json/BaseData.h"
#include "deals/SeriesEntity.h"

// One car maker with its series. A deal names the maker as its brand.
class FctEntity : public BaseData<FctEntity> {
public:
    qint64 fctID = 0;
    QString fctName;
    std::optional<QList<SeriesEntity>> seriesEntityList; // nothing when the maker came without a list

    static const KeyMap& keyMap();
};
