#pragma once

#include "platform/ui/AlertPresenter.h"

#include <QList>

#include <memory>

// Installs itself as the alert presenter for its lifetime, keeps every alert shown, and lets a
// test press a button of one.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Shown {
        Alert alert;
        Tapped tapped;
    };

    static std::shared_ptr<RecordingAlertPresenter> install() {
        auto presenter = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::setCurrent(presenter);
        return presenter;
    }
    ~RecordingAlertPresenter() override = default;

    void show(const Alert& alert, Tapped tapped) override { shown.append({alert, std::move(tapped)}); }

    // Presses button `buttonIndex` of the alert shown `alertIndex`-th.
    void tap(qsizetype alertIndex, int buttonIndex) {
        Tapped tapped = std::move(shown[alertIndex].tapped);
        if (tapped) tapped(buttonIndex);
    }

    QList<Shown> shown;
};
