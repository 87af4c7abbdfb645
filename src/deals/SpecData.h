#pragma once

#include "deals/SpecEntiy.h"

#include <QList>

// The specs of one series, in the server's order: the second list of the car-model picker.
class SpecData {
public:
    QList<SpecEntiy> specEntityList;
};
