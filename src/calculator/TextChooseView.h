#pragma once

#include "calculator/ItemViewBase.h"

// Row type 5: a label and five square choices "1" to "5", one selected. A press selects the
// pressed choice and sends the action with its button (tag 0 to 4).
class TextChooseView : public ItemViewBase {
    Q_OBJECT
public:
    TextChooseView();

    void updateText(const QString& text);
    void updateCurSel(qint64 index);
    void updateActionName(const QString& name) { actionName_ = name; }

    qint64 curSel() const { return curSel_; }
    QList<Button*> btnArray() const { return btnArray_; }

private:
    void redraw();

    Label* textLabel_;
    qint64 curSel_ = 0;
    QString actionName_;
    QList<Button*> btnArray_;
};
