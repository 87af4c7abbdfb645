#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <QObject>
#include <QPointer>

// The strip that tells the salesperson the network is gone: as wide as the screen, right under
// the main stack's navigation bar, fading in when the status turns to no network and out when
// mobile data or Wi-Fi comes back.
class NoNetworkBanner : public QObject {
    Q_OBJECT
public:
    static constexpr double kHeight = 25;
    static constexpr double kFadeInSeconds = 1.0;
    static constexpr double kFadeOutSeconds = 0.8;

    // Placed under `stack`'s navigation bar where the bar is now; not shown yet.
    explicit NoNetworkBanner(NavigationController* stack, QObject* parent = nullptr);
    // The label goes with it unless a view holds it.
    ~NoNetworkBanner() override;

    // By the reachability status: 0 (no network) puts it over the bar's superview and fades it
    // in; 1 (mobile data) and 2 (Wi-Fi) fade it out and take it away; any other does nothing.
    void networkChange(int status);

    Label* label() const { return label_; }

private:
    QPointer<NavigationController> stack_;
    QPointer<Label> label_;
};
