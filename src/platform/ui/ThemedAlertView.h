#pragma once

#include "platform/ui/AlertView.h"

// An alert in the app's colours rather than the system's: the titles of its buttons take the
// theme colour the app gives it.
class ThemedAlertView : public AlertView {
    Q_OBJECT
public:
    ThemedAlertView(const QColor& theme, const QString& title, const QString& message,
                    const QString& cancelButtonTitle = QString(), const QStringList& otherButtonTitles = {});

    QColor theme() const { return theme_; }
    // Into the key window.
    void show();

private:
    QColor theme_;
};
