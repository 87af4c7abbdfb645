#pragma once

#include "data/json/BaseData.h"

// One car brand of the brand list, with its logo's address. Nothing fills it from the server.
class BrandEntity : public BaseData<BrandEntity> {
public:
    qint64 brandID = 0;
    QString brandName;
    QString logoUrl;

    // Maps no key.
    static const KeyMap& keyMap();
};
