#pragma once

#include "platform/ui/AlertPresenter.h"

#include <QList>

#include <memory>

// Installs itself as the alert presenter for its lifetime, keeps every alert shown, and lets a
// test press a button of one. A withdrawn alert is kept, marked, and its buttons do nothing.
class RecordingAlertPresenter : public AlertPresenter,
                                public std::enable_shared_from_this<RecordingAlertPresenter> {
public:
    struct Shown {
        Alert alert;
        Tapped tapped;
        bool withdrawn = false;
    };

    static std::shared_ptr<RecordingAlertPresenter> install() {
        auto presenter = std::make_shared<RecordingAlertPresenter>();
        AlertPresenter::setCurrent(presenter);
        return presenter;
    }
    ~RecordingAlertPresenter() override = default;

    Withdraw show(const Alert& alert, Tapped tapped) override {
        shown.append({alert, std::move(tapped)});
        return [self = weak_from_this(), index = shown.size() - 1] {
            if (const auto presenter = self.lock()) {
                presenter->shown[index].tapped = {};
                presenter->shown[index].withdrawn = true;
            }
        };
    }

    // Presses button `buttonIndex` of the alert shown `alertIndex`-th.
    void tap(qsizetype alertIndex, int buttonIndex) {
        Tapped tapped = std::move(shown[alertIndex].tapped);
        if (tapped) tapped(buttonIndex);
    }

    QList<Shown> shown;
};
