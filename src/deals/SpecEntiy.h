#pragma once

#include "data/json/BaseData.h"

// One spec (a concrete car model) of a series.
class SpecEntiy : public BaseData<SpecEntiy> {
public:
    qint64 specID = 0;
    QString specName;

    static const KeyMap& keyMap();
};
