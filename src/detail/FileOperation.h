#pragma once

#include <QString>

// The salesperson's SMS templates kept on the device.
class FileOperation {
public:
    // The first SMS text offered before any template exists, introducing the signed-in
    // salesperson, the dealer, the phone and the address.
    static QString getInitMessages();
};
