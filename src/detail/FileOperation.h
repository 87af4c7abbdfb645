#pragma once

#include "data/net/MUserInfo.h"

#include <QString>

// The salesperson's SMS templates kept on the device.
class FileOperation {
public:
    // The first SMS text offered before any template exists, introducing `user` (the signed-in
    // salesperson), the dealer, the phone and the address.
    static QString getInitMessages(const MUserInfo& user);
};
