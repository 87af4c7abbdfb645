#pragma once

#include <QString>

// Names of the notifications the upload worker (AsynQueueManagerStrategyA) posts and observes
// on the default centre, with the object each carries.

// Observed by the worker's shared instance: start its timer (see startUploadTimer); no object.
inline const QString kStartUploadTimerNotification = QStringLiteral("kNotifycation_StartUploadTimer");

// A contact record sent at once was accepted; the object is the customer's book entry.
inline const QString kUploadRightNowSuccessNotification = QStringLiteral("kNotifycation_UploadRightNowSuccess");
// A contact record sent at once failed for lack of a network and was queued; the object is the
// queued record.
inline const QString kHandleOrderErrorNotification = QStringLiteral("kNotification_HandleOrderError");
// A note sent at once from its page has no confirmation and waits in its queue; the object is
// the queued note.
inline const QString kHandleTraceErrorNotification = QStringLiteral("kNotification_HandleTraceError");
// A queued contact record was accepted and deleted from its queue; the object is the record.
inline const QString kHandleOrderRightNotification = QStringLiteral("kNotification_HandleOrderRight");
// A queued note was accepted, before it is deleted from its queue; the object is the note, with
// the server's id when the reply gave one.
inline const QString kBackGroundUploadNotesSuccessNotification =
    QStringLiteral("kNotifycation_BackGroundUploadNotesSuccess");
// A queued note was accepted and deleted from its queue; the object is the note.
inline const QString kHandleTraceRightNotification = QStringLiteral("kNotification_HandleTraceRight");
// A pass ended having sent at least one record; no object.
inline const QString kContactSuccessDeletePendingNotification =
    QStringLiteral("kNotifycation_ContactSuccessDeletePending");
