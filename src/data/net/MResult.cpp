#include "data/net/MResult.h"

const MResult::KeyMap& MResult::keyMap() {
    static const KeyMap map{
        {"rowCount", &MResult::rowCount, "rowcount"},
        {"pageCount", &MResult::pageCount, "pagecount"},
        {"pageIndex", &MResult::pageIndex, "pageindex"},
        {"lastupdatetime", &MResult::lastupdatetime},
        {"list", &MResult::list},
        // Only read: any value that is not null is a list given (one of another type already
        // failed the row above).
        {"hasList", &MResult::hasList, "list", {[](const QJsonValue&) { return std::optional<bool>(true); }, {}}},
    };
    return map;
}
