#pragma once

#include "platform/ui/Button.h"

// A round choice among the radio buttons of the same group that share its superview: a tap
// chooses it and clears the others of its group. It shows "weixuan" and, chosen, "xuanze".
class RadioButton : public Button {
    Q_OBJECT
public:
    RadioButton(const QString& groupId, int index, const QRectF& frame = QRectF());

    QString groupId() const { return groupId_; }
    int index() const { return index_; }
    // Chooses this button and clears the others of its group.
    void setChecked();

Q_SIGNALS:
    // A tap chose the button at `index` of the group.
    void chosen(int index);

private:
    QString groupId_;
    int index_;
};
