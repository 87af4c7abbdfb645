#pragma once

#include "data/json/BaseData.h"
#include "deals/BrandEntity.h"

// The brands of the brand list under one initial letter. Nothing fills it from the server.
class BrandListEntity : public BaseData<BrandListEntity> {
public:
    QString letter;
    QList<BrandEntity> brandEntityList;

    // Maps no key.
    static const KeyMap& keyMap();
};
