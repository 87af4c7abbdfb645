#include "deals/SeriesEntity.h"

const SeriesEntity::KeyMap& SeriesEntity::keyMap() {
    static const KeyMap map{
        {"seriesID", &SeriesEntity::seriesID, "id"},
        {"name", &SeriesEntity::name},
    };
    return map;
}
