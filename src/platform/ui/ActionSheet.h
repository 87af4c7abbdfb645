#pragma once

#include "platform/ui/ChoiceOverlay.h"

class Label;
class View;

// A sheet of buttons rising from the bottom of the window, over the dimmed window. It does not
// block: the tapped button arrives later by index (clickedButtonAtIndex). Indexes: the
// destructive button first (when there is one), then the other buttons in order, then the
// cancel button, which sits apart at the bottom.
class ActionSheet : public ChoiceOverlay {
    Q_OBJECT
public:
    ActionSheet(const QString& title, const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                const QStringList& otherButtonTitles);

    QString title() const { return title_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }

    // Into the window of `view` (the key window when null).
    void showInView(View* view);

protected:
    void layoutSubviews() override;
    void animateIn() override;
    void animateOut() override;

private:
    QRectF restingFrame(View* group) const;

    QString title_;
    int destructiveIndex_ = -1;
    View* mainGroup_;
    View* cancelGroup_;
    Label* titleLabel_;
    QList<View*> separators_;
};
