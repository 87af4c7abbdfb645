#include "deals/DealSuccessData.h"

const DealSuccessData::KeyMap& DealSuccessData::keyMap() {
    static const KeyMap map{
        {"ID", &DealSuccessData::ID, "id"},
        {"cid", &DealSuccessData::cid},
        {"phonenumber", &DealSuccessData::phonenumber, "customerphone"},
        {"name", &DealSuccessData::name},
        {"vin", &DealSuccessData::vin},
        {"brandid", &DealSuccessData::brandid},
        {"brandname", &DealSuccessData::brandname},
        {"seriesid", &DealSuccessData::seriesid},
        {"seriesname", &DealSuccessData::seriesname},
        {"specid", &DealSuccessData::specid},
        {"specname", &DealSuccessData::specname},
        {"dealtime", &DealSuccessData::dealtime},
        {"photourl", &DealSuccessData::photourl},
    };
    return map;
}
