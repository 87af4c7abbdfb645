#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Shows an alert with a message and buttons, and reports which button was tapped. Services that
// need to ask the salesperson something (the expired-session alert) go through it, so they work
// headless and tests can press the buttons. The window installs the presenter that draws alerts.
class AlertPresenter {
public:
    struct Alert {
        QString title;
        QString message;
        QStringList buttons;
    };
    // Called once, on the main thread, with the index of the tapped button; never for an alert
    // taken away without a tap (the window's return to its root at a sign-out).
    using Tapped = std::function<void(int buttonIndex)>;
    // Takes the alert away without a tap, when what it asks was answered elsewhere; nothing once
    // it was tapped or has gone.
    using Withdraw = std::function<void()>;

    virtual ~AlertPresenter() = default;
    virtual Withdraw show(const Alert& alert, Tapped tapped) = 0;

    // The presenter in use; until one is installed, alerts are only written to the console.
    static std::shared_ptr<AlertPresenter> current();
    // Installs `presenter` (nothing: back to the console-only one).
    static void setCurrent(std::shared_ptr<AlertPresenter> presenter);
};
