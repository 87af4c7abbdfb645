#include "calendar/MCustomer.h"

const MCustomer::KeyMap& MCustomer::keyMap() {
    static const KeyMap map{
        {"cId", &MCustomer::cId, "cid"},
        {"cName", &MCustomer::cName, "cname"},
        {"cNoteName", &MCustomer::cNoteName, "cnotename"},
        {"cPhone", &MCustomer::cPhone, "cphone"},
        {"cPhoto", &MCustomer::cPhoto, "cphoto"},
        {"cLocation", &MCustomer::cLocation, "phoneattribute"},
        {"cSpec", &MCustomer::cSpec, "spec"},
        {"hasIm", &MCustomer::hasIm, "hasim"},
        {"contactnum", &MCustomer::contactnum},
        {"contacttime", &MCustomer::contacttime, nullptr, JsonConverters::millisecondsToSeconds()},
        {"will", &MCustomer::will, "cintention"},
        {"isMain", &MCustomer::isMain, "ismain"},
    };
    return map;
}

QString MCustomer::showName() const {
    return cNoteName.isEmpty() ? cName : cNoteName;
}
