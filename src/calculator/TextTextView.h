#pragma once

#include "calculator/ItemViewBase.h"

class Switch;

// Row type 12: a label and an amount. With the cover-switch code 3 (the custom insurance
// preset) it also has an on/off switch for its cover, which sends the action with the row.
class TextTextView : public ItemViewBase {
    Q_OBJECT
public:
    explicit TextTextView(int type);

    void updatePreText(const QString& text);
    void updateTailText(const QString& text);
    void updateOn(bool on);
    void updateEventDelegate(ItemViewEventTarget* target) { setEventDelegate(target); }
    void updateActionName(const QString& name) { actionName_ = name; }

    int type() const { return type_; }
    Label* preLabel() const { return preLabel_; }
    Label* tailLabel() const { return tailLabel_; }
    Switch* switchBtn() const { return switchBtn_; }

protected:
    // The look of the grey and section-title variants.
    void restyle(const QColor& background, const QFont& preFont, const QColor& preColor,
                 const QFont& tailFont, const QColor& tailColor);

private:
    void placeTail();

    int type_;
    Label* preLabel_;
    Label* tailLabel_;
    Switch* switchBtn_ = nullptr;
    QString actionName_;
};
