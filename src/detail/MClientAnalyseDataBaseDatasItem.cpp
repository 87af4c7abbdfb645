#include "detail/MClientAnalyseDataBaseDatasItem.h"

const MClientAnalyseDataBaseDatasItem::KeyMap& MClientAnalyseDataBaseDatasItem::keyMap() {
    static const KeyMap map{
        {"dataKey", &MClientAnalyseDataBaseDatasItem::dataKey},
        {"dataVal", &MClientAnalyseDataBaseDatasItem::dataVal, "dataValue"},
    };
    return map;
}
