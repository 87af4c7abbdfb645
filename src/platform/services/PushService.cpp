#include "platform/services/PushService.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Dispatch.h"

#include <QCryptographicHash>
#include <QSysInfo>

PushService& PushService::sharedInstance() {
    static PushService instance;
    return instance;
}

void PushService::registerForRemoteNotifications(QObject* context,
                                                 std::function<void(const QString& token)> didRegister) {
    ++registrations_;
    Dispatch::main(context, [didRegister = std::move(didRegister)] {
        if (didRegister) didRegister(deviceToken());
    });
}

QString PushService::deviceToken() {
    QByteArray seed = QSysInfo::machineUniqueId();
    if (seed.isEmpty()) {
        seed = QSysInfo::machineHostName().toUtf8();
    }
    seed += '/' + BundleInfo::identifier().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
}
