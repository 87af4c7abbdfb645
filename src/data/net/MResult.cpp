#include "data/net/MResult.h"

const MResult::KeyMap& MResult::keyMap() {
    static const KeyMap map{
        {"rowCount", &MResult::rowCount, "rowcount"},
        {"pageCount", &MResult::pageCount, "pagecount"},
        {"pageIndex", &MResult::pageIndex, "pageindex"},
        {"lastupdatetime", &MResult::lastupdatetime},
        {"list", &MResult::list},
    };
    return map;
}
