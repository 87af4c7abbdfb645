#include "detail/ForcastLevelAgreementData.h"

const ForcastLevelAgreementData::KeyMap& ForcastLevelAgreementData::keyMap() {
    static const KeyMap map{
        {"key", &ForcastLevelAgreementData::key},
        {"value", &ForcastLevelAgreementData::value},
    };
    return map;
}
