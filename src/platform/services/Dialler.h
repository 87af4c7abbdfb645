#pragma once

#include <QString>

#include <functional>

// Stands in for the phone's dialler: a call is the opening of a "tel://" address, which the
// desktop hands to the program registered for it (SchemeHandlers); without one, nothing is
// opened and the call reports false. Tests install an opener that records the address, so
// nothing is launched.
class Dialler {
public:
    // Opens an address; true when something took it.
    using Opener = std::function<bool(const QString& url)>;

    // "tel://" and the phone, percent-encoded: the phone is data, so no character of it can
    // change the address's scheme or structure.
    static QString telUrl(const QString& phone);
    // Asks the system to call `phone`; false when no program handles "tel:" or nothing took
    // the address.
    static bool dial(const QString& phone);

    // The opener for every dialler and composer; none: the desktop's own.
    static void setOpener(Opener opener);
    // Opens `url` when a program handles its scheme; false otherwise.
    static bool open(const QString& url);
};
