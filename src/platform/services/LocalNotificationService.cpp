#include "platform/services/LocalNotificationService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RegularFile.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotificationBanner.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace {

// A wall-clock time comes back from the file in whole seconds; keep it so from the start, so
// the order before and after a restart is the same.
QDateTime wallClockOf(const QDateTime& date) {
    const QDateTime local = date.toTimeZone(Clock::timeZone());
    const QTime time = local.time();
    return QDateTime(local.date(), QTime(time.hour(), time.minute(), time.second()), Clock::timeZone());
}

bool firesBefore(const LocalNotification& a, const LocalNotification& b) {
    const auto wallClock = [](const LocalNotification& n) {
        return std::pair(n.fireDate.date(), n.fireDate.time());
    };
    if (wallClock(a) != wallClock(b)) {
        return wallClock(a) < wallClock(b);
    }
    return a.identifier < b.identifier;
}

// The longest the timer waits before looking again, so a wall clock that was set or a zone
// that changed is noticed within a minute.
constexpr qint64 kLongestWaitMilliseconds = 60 * 1000;
// A reminder for each customer of the largest book (twenty thousand, each well under a
// kilobyte) stays under this; only a file the app did not write is refused.
constexpr qint64 kMaxStoreBytes = 64 * 1024 * 1024;

} // namespace

LocalNotificationService::LocalNotificationService(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &Timer::timeout, this, &LocalNotificationService::checkDue);
    followHome();
}

LocalNotificationService& LocalNotificationService::sharedInstance() {
    static LocalNotificationService* service = new LocalNotificationService(QCoreApplication::instance());
    return *service;
}

qint64 LocalNotificationService::scheduleLocalNotification(LocalNotification notification) {
    followHome();
    notification.identifier = nextIdentifier_++;
    notification.fireDate =
        wallClockOf(notification.fireDate.isValid() ? notification.fireDate : Clock::now());
    const auto position = std::upper_bound(scheduled_.begin(), scheduled_.end(), notification, firesBefore);
    scheduled_.insert(position, notification);
    save();
    arm();
    return notification.identifier;
}

QList<LocalNotification> LocalNotificationService::scheduledLocalNotifications() {
    followHome();
    return scheduled_;
}

bool LocalNotificationService::cancelLocalNotification(qint64 identifier) {
    return cancelLocalNotifications([identifier](const LocalNotification& notification) {
               return notification.identifier == identifier;
           }) > 0;
}

qsizetype LocalNotificationService::cancelLocalNotifications(
    const std::function<bool(const LocalNotification&)>& matches) {
    followHome();
    const qsizetype cancelled = scheduled_.removeIf(matches);
    if (cancelled > 0) {
        save();
        arm();
    }
    return cancelled;
}

void LocalNotificationService::checkDue() {
    followHome();
    const qint64 now = Clock::currentMSecs();
    QList<LocalNotification> due;
    while (!scheduled_.isEmpty() && scheduled_.first().fireMoment().toMSecsSinceEpoch() <= now) {
        due.append(scheduled_.takeFirst());
    }
    if (!due.isEmpty()) {
        save();
    }
    arm();
    for (const LocalNotification& notification : due) {
        deliver(notification);
    }
}

void LocalNotificationService::setHostWindow(QWidget* window) {
    host_ = window;
}

QList<LocalNotification> LocalNotificationService::deliveredLocalNotifications() {
    followHome();
    return delivered_;
}

void LocalNotificationService::answered(qint64 identifier) {
    unanswered_.remove(identifier);
    withdrawFromDesktop(identifier);
}

void LocalNotificationService::open(const LocalNotification& notification) {
    withdrawFromDesktop(notification.identifier);
    if (unanswered_.remove(notification.identifier)) {
        Q_EMIT localNotificationOpened(notification);
    }
}

void LocalNotificationService::withdrawFromDesktop(qint64 identifier) {
    if (const quint64 notice = desktopNotices_.take(identifier)) {
        DesktopNotifier::sharedInstance().withdraw(notice);
    }
}

void LocalNotificationService::deliver(const LocalNotification& notification) {
    delivered_.append(notification);
    unanswered_.insert(notification.identifier);
    if (notification.playsDefaultSound) {
        QApplication::beep();
    }
    if (host_) {
        delete banner_;
        banner_ = new LocalNotificationBanner(host_, notification.alertBody,
                                              notification.hasAction ? notification.alertAction : QString());
        LocalNotificationBanner* banner = banner_;
        connect(banner, &LocalNotificationBanner::pressed, this, [this, banner, notification] {
            banner->dismiss();
            open(notification);
        });
        banner_->show();
        QWidget* window = host_->window();
        if (!window->isActiveWindow() || window->isMinimized()) {
            // The salesperson is elsewhere on the desktop: tell them there too.
            QPointer<LocalNotificationBanner> shown = banner_;
            const quint64 notice = DesktopNotifier::sharedInstance().notify(
                QApplication::applicationName(), notification.alertBody, [this, shown, notification] {
                    if (host_) {
                        QWidget* front = host_->window();
                        front->showNormal();
                        front->raise();
                        front->activateWindow();
                    }
                    if (shown) {
                        shown->dismiss();
                    }
                    // The desktop takes away the notice it activated.
                    desktopNotices_.remove(notification.identifier);
                    open(notification);
                });
            if (notice) {
                desktopNotices_.insert(notification.identifier, notice);
            }
        }
    }
    Q_EMIT localNotificationReceived(notification);
}

void LocalNotificationService::arm() {
    if (scheduled_.isEmpty()) {
        timer_.stop();
        return;
    }
    const qint64 wait = scheduled_.first().fireMoment().toMSecsSinceEpoch() - Clock::currentMSecs();
    timer_.start(double(std::clamp<qint64>(wait, 0, kLongestWaitMilliseconds)) / 1000.0);
}

QString LocalNotificationService::storePath() {
    return Paths::preferencesDirectory() + QStringLiteral("/LocalNotifications.json");
}

// Each home has its own schedule (tests give every test a fresh one).
void LocalNotificationService::followHome() {
    if (storePath() != loadedPath_) {
        load();
    }
}

void LocalNotificationService::load() {
    loadedPath_ = storePath();
    scheduled_.clear();
    delivered_.clear();
    unanswered_.clear();
    desktopNotices_.clear();
    nextIdentifier_ = 1;
    // Only a regular file is read, within the bound: a FIFO in its place would hold the start.
    if (const std::optional<QByteArray> content = RegularFile::read(loadedPath_, kMaxStoreBytes)) {
        const QJsonObject stored = QJsonDocument::fromJson(*content).object();
        nextIdentifier_ = std::max<qint64>(1, stored.value(QStringLiteral("nextIdentifier")).toInteger());
        for (const QJsonValue& entry : stored.value(QStringLiteral("scheduled")).toArray()) {
            if (std::optional<LocalNotification> notification =
                    LocalNotification::fromJson(entry.toObject())) {
                scheduled_.append(*notification);
            }
        }
        std::sort(scheduled_.begin(), scheduled_.end(), firesBefore);
    }
    arm();
}

// Written whole and replaced at once, readable by this user only: it holds customer names.
void LocalNotificationService::save() const {
    QSaveFile file(loadedPath_);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("LocalNotificationService: cannot write %s", qPrintable(loadedPath_));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QJsonArray scheduled;
    for (const LocalNotification& notification : scheduled_) {
        scheduled.append(notification.toJson());
    }
    const QJsonObject stored{{QStringLiteral("nextIdentifier"), nextIdentifier_},
                             {QStringLiteral("scheduled"), scheduled}};
    file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        qWarning("LocalNotificationService: cannot write %s", qPrintable(loadedPath_));
    }
}
