#pragma once

#include "data/json/BaseData.h"

// One key and value of the application configuration; "evaluprotocol" with "1" records that
// the salesperson accepted the customer-evaluation terms.
class ForcastLevelAgreementData : public BaseData<ForcastLevelAgreementData> {
public:
    QString key;
    QString value;

    static const KeyMap& keyMap();
};
