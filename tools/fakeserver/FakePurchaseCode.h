#pragma once

#include <QString>

// A buyer's purchase code: ten letters or digits sent to the buyer's phone, checked once at a
// store visit.
struct FakePurchaseCode {
    QString code;
    QString phone;
    bool verified = false;
};
