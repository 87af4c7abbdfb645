#pragma once

#include "deals/TextTableViewCellDeleaget.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakDelegate.h"

class Button;
class ImageView;
class Label;
class TextField;

// A form row of the deal screens: a caption at the left, a field filling the rest, and at the
// right an image button (the VIN row's camera) and a disclosure arrow, both hidden until a
// form shows them. No selection highlight. The field asks the keyboard for capitals. A field
// that is not editable shows its text as a label in its place, cut with "…" when longer than
// the row, so a long store name never ends in half a character.
class TextTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "TextTableViewCell"

    explicit TextTableViewCell(const QString& reuseIdentifier = kReuseIdentifier);

    Label* lbText() const { return lbText_; }
    TextField* txfContent() const { return txfContent_; }
    Button* btnWithImage() const { return btnWithImage_; }
    ImageView* imgViewArrow() const { return imgViewArrow_; }

    TextTableViewCellDeleaget* delegate() const { return delegate_.get(); }
    void setDelegate(TextTableViewCellDeleaget* delegate) { delegate_.set(delegate); }

    // A field that is not editable takes no touches and no focus: the row itself is the button.
    void setFieldEditable(bool editable);
    // Shows `text` from its beginning.
    void setFieldText(const QString& text);
    // The label that shows the text of a field that is not editable.
    Label* lbValue() const { return lbValue_; }

    void cameraBtnClicked();

protected:
    void layoutSubviews() override;

private:
    void showValue();

    Label* lbText_;
    Label* lbValue_;
    TextField* txfContent_;
    Button* btnWithImage_;
    ImageView* imgViewArrow_;
    bool fieldEditable_ = true;
    WeakDelegate<TextTableViewCellDeleaget> delegate_;
};
