#include "deals/DealHistoryEntity.h"

const DealHistoryEntity::KeyMap& DealHistoryEntity::keyMap() {
    static const KeyMap map{
        {"name", &DealHistoryEntity::name},
        {"specname", &DealHistoryEntity::specname},
        {"money", &DealHistoryEntity::money},
        {"dealtime", &DealHistoryEntity::dealtime},
        {"uploadtime", &DealHistoryEntity::uploadtime},
        {"totalcount", &DealHistoryEntity::totalcount},
    };
    return map;
}
