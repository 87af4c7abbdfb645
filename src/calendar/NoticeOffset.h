#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class CalendarEventData;

// The notice offsets of a reminder and the rules that follow from them: how long before the
// event it alerts, the alert time, whether a notification is made, and the alert text.
// Date texts are read and written in the device's time zone (Clock), to the minute.
class NoticeOffset {
public:
    // How the alert names the event's time: "今天HH:mm"/"明天HH:mm", or "M月d日HH:mm".
    enum class Kind { None, Day, Date };
    struct Entry {
        QString label;
        qint64 seconds;
        Kind kind;
    };
    // Every label in order of the offset it gives; "无" first.
    static const QList<Entry>& table();
    static const QString& none(); // "无": no notification

    // A label outside the table counts as 0 seconds and has no kind.
    static qint64 noticeTimeToSec(const QString& label);
    static Kind kindOf(const QString& label);

    // The event time in whole seconds minus the offset; "提前1天" and "提前1周" go back by
    // calendar days (the same clock time), which differs only across a daylight-saving change.
    static QDateTime getFinalDate(const QDateTime& eventDate, const QString& label);
    // The same as "yyyy-MM-dd HH:mm".
    static QString finalTime(const QDateTime& eventDate, const QString& label);

    // A notification is made unless the offset is "无" (or empty, which reads as "无") or the
    // alert time is not strictly later than now.
    static bool needsNotification(const QString& label, const QDateTime& fireDate);

    // The when-text of the alert, from the alert time, the event time and the label.
    static QString noticeTimeToString(const QDateTime& fireDate, const QDateTime& eventDate,
                                      const QString& label);
    // Name and event text run together, a blank, then the when-text of the stored times.
    static QString getAlertBody(const CalendarEventData& event);

    // A "yyyy-MM-dd HH:mm" text as that time of the device's zone; invalid when it is none.
    static QDateTime dateOfMinuteText(const QString& text);
};
