#pragma once

#include <QString>

// Names of the notifications the customer screens (the book, the pending leads, the colleague
// list and the customer's detail page) post on the default centre, with the object each carries.

// The pending leads ask the customer book to pull its changes; no object.
inline const QString kPullPendingMessageRefreshNotification =
    QStringLiteral("kNotifycation_PullPendingMessageRefresh");
// A customer's profile was saved; no object.
inline const QString kCustomerInfoModifySuccessNotification =
    QStringLiteral("kNotifycation_CustomerInfoModifySuccess");
// A follow-up was added; the object is a fresh CustomerBookEntity of the customer.
inline const QString kCustomerTraceAddSuccessNotification = QStringLiteral("kNotifycation_CustomerTraceAddSuccess");
// A customer was handed to a colleague; the object is the customer id as a number.
inline const QString kCustomerForwardSuccessNotification = QStringLiteral("kNotifycation_CustomerForwardSuccess");
// The detail page asks the customer book to delete a customer on the server; the object is
// the customer's CustomerBookEntity.
inline const QString kDeleteCustomerNotification = QStringLiteral("kNotifycation_DeleteCustomer");
