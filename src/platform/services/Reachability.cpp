#include "platform/services/Reachability.h"

#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QNetworkInformation>

Reachability& Reachability::shared() {
    static Reachability* reachability = [] {
        auto* created = new Reachability;
        if (QCoreApplication::instance()) {
            created->moveToThread(QCoreApplication::instance()->thread());
        }
        return created;
    }();
    return *reachability;
}

void Reachability::startMonitoring() {
    if (monitoring_) {
        return;
    }
    monitoring_ = true;
    if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance()) {
        return;
    }
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this] { followSystem(); });
    connect(QNetworkInformation::instance(), &QNetworkInformation::transportMediumChanged, this,
            [this] { followSystem(); });
    followSystem();
}

void Reachability::followSystem() {
    const QNetworkInformation* info = QNetworkInformation::instance();
    reachableStatus_ = info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? ViaMobileData
                                                                                                 : ViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Online: setStatus(reachableStatus_); break;
    case QNetworkInformation::Reachability::Disconnected: setStatus(NotReachable); break;
    default: break; // unknown, or only a local network: requests will tell
    }
}

void Reachability::setStatus(int status) {
    if (!Dispatch::isMainThread()) {
        Dispatch::main(this, [this, status] { setStatus(status); });
        return;
    }
    if (status_ == status) {
        return;
    }
    status_ = status;
    Q_EMIT statusChanged(status);
}

void Reachability::reportServerAnswered() {
    if (status_.value_or(NotReachable) == NotReachable) {
        setStatus(reachableStatus_);
    }
}

void Reachability::reportNoNetwork() { setStatus(NotReachable); }
