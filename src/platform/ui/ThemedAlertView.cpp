#include "platform/ui/ThemedAlertView.h"

#include "platform/ui/Button.h"

ThemedAlertView::ThemedAlertView(const QColor& theme, const QString& title, const QString& message,
                                 const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : AlertView(title, message, cancelButtonTitle, otherButtonTitles), theme_(theme) {}

void ThemedAlertView::show() {
    AlertView::show();
    for (int index = 0; index < numberOfButtons(); ++index) {
        buttonAtIndex(index)->setTitleColor(theme_);
    }
}
