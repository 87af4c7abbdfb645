#pragma once

#include <QObject>

#include <optional>

// Whether the API server can be reached: 0 not reachable, 1 over mobile data, 2 over Wi-Fi (or
// any other fixed link). The status comes from the system's network information where it has a
// backend, and is corrected by the outcome of requests: a reply from the server proves it
// reachable, a failure to find any network proves the opposite. Tests set it directly.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ViaMobileData = 1, ViaWiFi = 2 };

    static Reachability& shared();

    // Nothing until the first report.
    std::optional<int> status() const { return status_; }

    // Starts following the system's network information (once; later calls do nothing).
    void startMonitoring();
    void setStatus(int status);
    void reportServerAnswered();
    void reportNoNetwork();

Q_SIGNALS:
    // Emitted on the first report and on every change afterwards, on the main thread.
    void statusChanged(int status);

private:
    Reachability() = default;
    void followSystem();

    std::optional<int> status_;
    int reachableStatus_ = ViaWiFi;
    bool monitoring_ = false;
};
