#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Stands in for the phone's remote-notification service: registering hands back, later on
// the main thread, a device token that stays the same for this machine and app.
class PushService {
public:
    static PushService& sharedInstance();

    // `didRegister` runs on the main thread unless `context` is gone by then.
    void registerForRemoteNotifications(QObject* context, std::function<void(const QString& token)> didRegister);
    int registrationCount() const { return registrations_; }

    // 64 lower-case hexadecimal digits derived from the machine and the app's identifier.
    static QString deviceToken();

private:
    PushService() = default;

    int registrations_ = 0;
};
