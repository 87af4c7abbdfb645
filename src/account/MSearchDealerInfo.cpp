#include "account/MSearchDealerInfo.h"

const MSearchDealerInfo::KeyMap& MSearchDealerInfo::keyMap() {
    static const KeyMap map{
        {"dealerId", &MSearchDealerInfo::dealerId, "did"},
        {"dealerName", &MSearchDealerInfo::dealerName, "dname"},
    };
    return map;
}
