#pragma once

#include "data/json/BaseData.h"
#include "deals/BrandListEntity.h"

// The whole brand list by initial letter, with the time it was made. Nothing fills it from
// the server.
class BrandData : public BaseData<BrandData> {
public:
    qint64 timestamp = 0;
    QList<BrandListEntity> brandListEntityList;

    // Maps no key.
    static const KeyMap& keyMap();
};
