#pragma once

#include "platform/foundation/Timer.h"
#include "platform/services/LocalNotification.h"
#include "platform/services/LocalNotificationBanner.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

// The device's local notifications: what is scheduled survives restarts (a JSON file in the
// preferences folder of the current home), fires at its wall-clock time while the app runs,
// shows a banner in the host window and tells the app through two signals.
//
// A timer is armed for the next notification due and calls checkDue(), which compares with
// Clock: tests move Clock and call checkDue() themselves. Main thread only.
class LocalNotificationService : public QObject {
    Q_OBJECT
public:
    // Reads what the current home holds. The app uses the shared instance; a second one
    // stands for the next run of the app.
    explicit LocalNotificationService(QObject* parent = nullptr);
    static LocalNotificationService& sharedInstance();

    // Schedules a copy under a new identifier and answers that identifier. Its fire date is
    // kept as the wall-clock time it names in the device's time zone, to the second; one
    // whose time has already come, or without a fire date, fires at the next check.
    qint64 scheduleLocalNotification(LocalNotification notification);
    // In fire order; those of the same time in the order they were scheduled.
    QList<LocalNotification> scheduledLocalNotifications();
    // False when nothing scheduled has that identifier (it fired, or was cancelled).
    bool cancelLocalNotification(qint64 identifier);
    // Cancels every scheduled notification that `matches`; answers how many.
    qsizetype cancelLocalNotifications(const std::function<bool(const LocalNotification&)>& matches);

    // Delivers, earliest first, every notification whose time has come by Clock: it leaves
    // the schedule, is recorded, plays the sound it asks for, shows its banner and is told to
    // `localNotificationReceived`. Then arms the timer for the next one.
    void checkDue();

    // The window the banners appear in; with none, deliveries are only recorded.
    void setHostWindow(QWidget* window);
    // What was delivered since this run began (or since the home moved), oldest first.
    QList<LocalNotification> deliveredLocalNotifications();
    // The app answered a delivered notification its own way (an alert it showed): its banner
    // opens nothing any more, and its notice leaves the desktop.
    void answered(qint64 identifier);
    // The banner on show, if any.
    LocalNotificationBanner* banner() const {
        return banner_ && !banner_->isHidden() ? banner_.data() : nullptr;
    }

Q_SIGNALS:
    // Delivered while the app runs.
    void localNotificationReceived(const LocalNotification& notification);
    // The user opened a delivered notification (pressed its banner or activated its notice on
    // the desktop): once a notification, whichever was used.
    void localNotificationOpened(const LocalNotification& notification);

private:
    static QString storePath();
    void followHome();
    void load();
    void save() const;
    void arm();
    void deliver(const LocalNotification& notification);
    // Tells the app `notification` was opened, unless it was opened or answered before; its
    // notice leaves the desktop.
    void open(const LocalNotification& notification);
    void withdrawFromDesktop(qint64 identifier);

    QString loadedPath_;
    QList<LocalNotification> scheduled_;
    QList<LocalNotification> delivered_;
    // The delivered notifications not yet opened or answered.
    QSet<qint64> unanswered_;
    // The desktop's notices of delivered notifications still there, by identifier.
    QHash<qint64, quint64> desktopNotices_;
    qint64 nextIdentifier_ = 1;
    Timer timer_;
    QPointer<QWidget> host_;
    QPointer<LocalNotificationBanner> banner_;
};
