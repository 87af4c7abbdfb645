#pragma once

#include "calculator/ItemViewBase.h"

// Row type 10, and the base of the rows that open a picker: a label on the left, an icon at
// the right edge, a tap highlight, and the action sent with the row when it is tapped.
class TextAction : public ItemViewBase {
    Q_OBJECT
public:
    TextAction();

    void updateText(const QString& text);
    // An empty name shows no icon.
    void updateActionIcon(const QString& icon);
    void updateActionName(const QString& name) { actionName_ = name; }
    QString actionName() const { return actionName_; }
    Label* textLabel() const { return textLabel_; }
    ImageView* iconView() const { return iconView_; }
    // No highlight under the finger.
    void refreshSelfNoClick();

protected:
    Label* textLabel_;
    ImageView* iconView_;

private:
    QString actionName_;
};
