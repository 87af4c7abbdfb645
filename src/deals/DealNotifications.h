#pragma once

#include <QString>

// Names of the notifications the deal screens post on the default centre.

// A deal with its bill was uploaded; no object.
inline const QString kHandleUploadBillSuccessNotification =
    QStringLiteral("kNotification_HandleUploadBillSuccess");
