#include "platform/ui/AlertPresenter.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Without a window nobody can answer: the alert is logged and stays open.
class ConsoleAlertPresenter : public AlertPresenter {
public:
    Withdraw show(const Alert& alert, Tapped) override {
        qInfo().noquote() << "alert:" << alert.title << alert.message << alert.buttons.join(" | ");
        return [] {};
    }
};

QMutex presenterMutex;
std::shared_ptr<AlertPresenter>& installed() {
    static std::shared_ptr<AlertPresenter> presenter = std::make_shared<ConsoleAlertPresenter>();
    return presenter;
}

} // namespace

std::shared_ptr<AlertPresenter> AlertPresenter::current() {
    QMutexLocker lock(&presenterMutex);
    return installed();
}

void AlertPresenter::setCurrent(std::shared_ptr<AlertPresenter> presenter) {
    QMutexLocker lock(&presenterMutex);
    installed() = presenter ? std::move(presenter) : std::make_shared<ConsoleAlertPresenter>();
}
