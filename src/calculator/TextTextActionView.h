#pragma once

#include "calculator/TextAction.h"

class Switch;

// Row type 2: a picker row with its value on the right. With the cover-switch code 3 (the
// custom insurance preset) it also has an on/off switch for its cover.
class TextTextActionView : public TextAction {
    Q_OBJECT
public:
    explicit TextTextActionView(int type);

    void updateSelectedText(const QString& text);
    // The value is drawn in the choosable or the plain colour.
    void setIsCanChoose(bool canChoose);
    void updateOn(bool on);
    void updateSwitchValueChangeName(const QString& name) { switchValueChangeActionName_ = name; }

    int type() const { return type_; }
    bool isCanChoose() const { return isCanChoose_; }
    Label* selectedTextLabel() const { return selectedTextLabel_; }
    Switch* switchBtn() const { return switchBtn_; }

protected:
    Label* selectedTextLabel_;

private:
    int type_;
    bool isCanChoose_ = false;
    Switch* switchBtn_ = nullptr;
    QString switchValueChangeActionName_;
};
