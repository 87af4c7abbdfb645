#pragma once

#include "calculator/TextEditView.h"

// Row type 8: a field row with a tap highlight and a stored action name. No list shows it.
class TextEditArrowView : public TextEditView {
    Q_OBJECT
public:
    TextEditArrowView();

    void updateActionName(const QString& name) { actionName_ = name; }
    QString actionName() const { return actionName_; }

private:
    QString actionName_;
};
