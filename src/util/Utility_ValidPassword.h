#pragma once

#include <QString>

#include <optional>

// Checks of mobile numbers and passwords typed on the account screens.
class Utility_ValidPassword {
public:
    // Nothing for a valid mobile number (11 characters beginning with "1"), else the message
    // to show.
    static std::optional<QString> vailablePhone(const QString& text);
    // 6 to 16 characters with at least two of: digits, ASCII letters, symbols.
    static bool validateComplextPWD(const QString& text);
};
