#pragma once

#include "deals/FctEntity.h"

#include <QList>

// The car makers with their series, in the server's order: the first list of the car-model
// picker.
class SeriesData {
public:
    QList<FctEntity> fctEntityList;
};
