#pragma once

#include <QString>

// Names of the notifications the customer detail screens post on the default centre.

// A follow-up note was written; the object is a fresh copy of the customer's book entry.
inline const QString kCustomerTraceAddSuccessNotification =
    QStringLiteral("kNotifycation_CustomerTraceAddSuccess");
// The customer's profile was saved; no object.
inline const QString kCustomerInfoModifySuccessNotification =
    QStringLiteral("kNotifycation_CustomerInfoModifySuccess");
// The detail page asks the customer book to delete a customer on the server; the object is
// the customer's CustomerBookEntity.
inline const QString kDeleteCustomerNotification = QStringLiteral("kNotifycation_DeleteCustomer");
