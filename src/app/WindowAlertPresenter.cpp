/*
 * Turns an Alert into an AlertView and hands back a function that closes it.
 */
#include "app/WindowAlertPresenter.h"

#include "platform/ui/AlertView.h"

#include <QPointer>

AlertPresenter::Withdraw WindowAlertPresenter::show(const Alert& alert, Tapped tapped) {
    // With an empty button list, value(0) yields an empty cancel title and mid(1) an empty list.
    auto* view = new AlertView(alert.title, alert.message, alert.buttons.value(0), alert.buttons.mid(1));
    QObject::connect(view, &ChoiceOverlay::clickedButtonAtIndex, view, [tapped = std::move(tapped)](int index) mutable {
        // The callback is emptied before it is called, so it runs at most once.
        if (tapped) std::exchange(tapped, {})(index);
    });
    view->show();
    // The weak pointer makes a late withdrawal do nothing once the view is gone.
    return [shown = QPointer<AlertView>(view)] {
        if (shown) {
            shown->dismiss(true);
        }
    };
}
