#pragma once

#include <QString>

#include <optional>

// Input checks shared by the account forms and the purchase-code forms. Each answers nothing
// for acceptable text, else the message to show. Lengths count UTF-16 code units; a missing
// (null) text counts as empty.
class FormCheckHelper {
public:
    static std::optional<QString> vailableName(const QString& text);
    static std::optional<QString> vailablePhone(const QString& text);
    static std::optional<QString> vailablePwd(const QString& text);
    static std::optional<QString> vailableVerificationCode(const QString& text);
};
