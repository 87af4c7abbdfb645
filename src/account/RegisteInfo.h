#pragma once

#include <QString>

#include <optional>

// What the registration form collected, page by page, for the last step.
struct RegisteInfo {
    QString salerPhone;
    qint32 dealerId = 0; // 0 while no dealership is picked from the search hits
    QString salerName;
    QString confirmCode;
    QString salerPwd; // as typed; only its digest is sent
    QString dealerName;

    // The first problem of the form, in the order the salesperson filled it in (dealership,
    // name, phone, password), or nothing. The code is left to the server.
    std::optional<QString> vailable() const;
};
