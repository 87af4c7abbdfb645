#pragma once

#include "account/sexChooseDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

class Button;
class Label;

// The profile editor's sex row: a caption and two buttons, "男" and "女", the chosen one
// filled orange. It starts on the session user's sex (male only for 1) and tells its delegate
// of each press.
class SexCell : public TableViewCell {
    Q_OBJECT
public:
    SexCell();

    Button* boyBtn() const { return boyBtn_; }
    Button* girlBtn() const { return girlBtn_; }
    bool isBoy() const { return isBoy_; }
    sexChooseDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(sexChooseDelegate* delegate) { delegate_.set(delegate); }

    void boySelected();
    void girlSelected();

protected:
    void layoutSubviews() override;

private:
    void restyle();
    static void style(Button* button, bool chosen);

    Label* caption_;
    Button* boyBtn_;
    Button* girlBtn_;
    bool isBoy_ = false;
    WeakDelegate<sexChooseDelegate> delegate_;
};
