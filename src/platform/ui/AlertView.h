#pragma once

#include "platform/ui/ChoiceOverlay.h"

class Label;
class View;

// A centred alert with a title, a message and buttons, over the dimmed window. It does not
// block: show() returns at once, and the tapped button arrives later by index
// (clickedButtonAtIndex). The cancel button, when there is one, has index 0 and the others
// follow in order. Two buttons sit side by side (cancel on the left); more are stacked with
// the cancel button last.
class AlertView : public ChoiceOverlay {
    Q_OBJECT
public:
    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle = QString(),
              const QStringList& otherButtonTitles = {});

    QString title() const { return title_; }
    QString message() const { return message_; }
    // Only before show().
    int addButtonWithTitle(const QString& title);

    // Into the key window.
    void show();

protected:
    void layoutSubviews() override;

private:
    QList<int> displayOrder() const;

    QString title_;
    QString message_;
    View* panel_;
    Label* titleLabel_;
    Label* messageLabel_;
    QList<View*> separators_;
};
