#pragma once

#include <QString>

// What the registration form collected for the last step.
struct RegisteInfo {
    QString salerPhone;
    qint32 dealerId = 0;
    QString salerName;
    QString confirmCode;
    QString salerPwd; // as typed; only its digest is sent
};
