#pragma once

#include "platform/ui/TableViewCell.h"

class Button;
class Label;
class TextField;

// The look the two rows of the purchase-code form share: inside a framed box with rounded
// corners, a grey caption above a field and an orange button beside it. No selection
// highlight. A press on the button disables it and calls buttonPressed; enabling it again is
// up to whoever listens.
class CodeEntryCell : public TableViewCell {
    Q_OBJECT
public:
    CodeEntryCell(const QString& title, const QString& placeholder, const QString& buttonTitle);

    Label* titleLabel() const { return titleLabel_; }
    View* viewBG() const { return viewBG_; }

protected:
    TextField* field() const { return field_; }
    Button* button() const { return button_; }
    virtual void buttonPressed() = 0;
    void layoutSubviews() override;

private:
    void pressButton();

    View* viewBG_;
    Label* titleLabel_;
    TextField* field_;
    Button* button_;
};
