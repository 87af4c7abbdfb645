#pragma once

#include "platform/ui/TableViewCell.h"

class ImageView;
class Label;
class TextField;

// A form row with a caption at the left and a text field filling the rest, an arrow at the
// right. No behaviour of its own: its owner fills and reads the field.
class TextFieldCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kCaptionWidth = 80;

    explicit TextFieldCell(const QString& reuseIdentifier = QStringLiteral("TextFieldCell"));

    Label* textFieldLabel() const { return textFieldLabel_; }
    TextField* textField() const { return textField_; }
    ImageView* arrowImg() const { return arrowImg_; }

protected:
    void layoutSubviews() override;

private:
    Label* textFieldLabel_;
    TextField* textField_;
    ImageView* arrowImg_;
};
