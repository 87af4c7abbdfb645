#pragma once

#include <QString>

// Names of the notifications the customer screens (the book, the pending leads and the colleague
// list) post on the default centre, with the object each carries.

// The salesperson pulled the pending-leads list down; no object. The customer book pulls its
// changes too.
inline const QString kPullPendingMessageRefreshNotification =
    QStringLiteral("kNotifycation_PullPendingMessageRefresh");
// The pending-leads list was loaded from the server, 0.1 s after the load; no object.
inline const QString kRefreshPendingMessageSuccessNotification =
    QStringLiteral("kNotifycation_RefreshPendingMessageSuccess");
// A customer was handed to a colleague; the object is the customer id as a number. The
// customer book drops that customer.
inline const QString kCustomerForwardSuccessNotification =
    QStringLiteral("kNotifycation_CustomerForwardSuccess");
