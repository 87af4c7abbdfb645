#pragma once

#include "calculator/ItemViewBase.h"

class TextField;

// Row type 3: a label and a numeric field on the right. The field reports to the event
// target, its delegate, by its tag (the field number); a touch anywhere on the row starts
// editing when the field is enabled.
class TextEditView : public ItemViewBase {
    Q_OBJECT
public:
    TextEditView();

    void updateName(const QString& name);
    void updateEditText(const QString& text);
    void updateIcon(const QString& icon);
    void updateTextEditViewID(int id);
    // Also makes the target the field's delegate.
    void updateEventDelegate(ItemViewEventTarget* target);
    void setIsCanEdit(bool canEdit);

    bool isCanEdit() const { return isCanEdit_; }
    int textEditViewID() const { return textEditViewID_; }
    Label* textLabel() const { return textLabel_; }
    TextField* editTextLabel() const { return editTextLabel_; }
    ImageView* iconView() const { return iconView_; }

    void touchesEnded(const Touch& touch) override;

private:
    Label* textLabel_;
    TextField* editTextLabel_;
    ImageView* iconView_;
    bool isCanEdit_ = false;
    int textEditViewID_ = 0;
};
