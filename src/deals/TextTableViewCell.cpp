/*
 * Builds and lays out a form row whose value appears in one of two views sharing the same place: a
 * text field, or a label when the row is read-only and has text. The field stays the holder of the
 * text; showValue copies it into the label and decides which of the two is visible, so both
 * setters end there. layoutSubviews looks at which of the button and arrow are hidden to decide
 * how far the value may reach.
 */
#include "deals/TextTableViewCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <QLineEdit>

const QString TextTableViewCell::kReuseIdentifier = QStringLiteral("TextTableViewCell");

namespace {

constexpr double kSideMargin = 15;
constexpr double kCaptionWidth = 80;
constexpr double kButtonSide = 30;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
// Where a line editor starts its text, so the label's text stands where the field's did.
constexpr double kValueIndent = 2;

} // namespace

TextTableViewCell::TextTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), lbText_(new Label), lbValue_(new Label),
      txfContent_(new TextField), btnWithImage_(new Button),
      imgViewArrow_(new ImageView(Image::named(QStringLiteral("arrow")))) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    lbText_->setFont(KQFlatSettings::dealCaptionFont());
    lbText_->setTextColor(KQFlatSettings::dealCaption());
    txfContent_->setFont(KQFlatSettings::dealFieldFont());
    txfContent_->setTextColor(KQFlatSettings::dealFieldText());
    txfContent_->editor()->setInputMethodHints(Qt::ImhUppercaseOnly);
    lbValue_->setFont(KQFlatSettings::dealFieldFont());
    lbValue_->setTextColor(KQFlatSettings::dealFieldText());
    lbValue_->setHidden(true);
    btnWithImage_->setHidden(true);
    imgViewArrow_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    imgViewArrow_->setHidden(true);
    for (View* part :
         {static_cast<View*>(lbText_), static_cast<View*>(txfContent_), static_cast<View*>(lbValue_),
          static_cast<View*>(btnWithImage_), static_cast<View*>(imgViewArrow_)}) {
        contentView()->addSubview(part);
    }
    connect(btnWithImage_, &Control::touchUpInside, this, &TextTableViewCell::cameraBtnClicked);
}

void TextTableViewCell::setFieldEditable(bool editable) {
    txfContent_->setUserInteractionEnabled(editable);
    txfContent_->editor()->setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
    // Stored before showValue runs, because that reads it to choose between field and label.
    fieldEditable_ = editable;
    showValue();
}

void TextTableViewCell::setFieldText(const QString& text) {
    txfContent_->setText(text);
    // QLineEdit puts the cursor after the last character on setText and scrolls a long text to it;
    // position 0 brings the beginning back into view.
    txfContent_->editor()->setCursorPosition(0);
    showValue();
}

// The field keeps the whole text for those who read it; an empty one shows its placeholder.
void TextTableViewCell::showValue() {
    // Runs only from the two setters: text put straight into txfContent() leaves the label as it
    // was until one of them is called.
    const bool asLabel = !fieldEditable_ && !txfContent_->text().isEmpty();
    lbValue_->setText(txfContent_->text());
    lbValue_->setHidden(!asLabel);
    txfContent_->setHidden(asLabel);
}

void TextTableViewCell::cameraBtnClicked() {
    if (TextTableViewCellDeleaget* receiver = delegate()) {
        receiver->cameraBtnClick();
    }
}

void TextTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double right = bounds.width() - kSideMargin;
    lbText_->setFrame(QRectF(kSideMargin, 0, kCaptionWidth, bounds.height()));
    imgViewArrow_->setFrame(
        QRectF(right - kArrowWidth, (bounds.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    btnWithImage_->setFrame(
        QRectF(right - kButtonSide, (bounds.height() - kButtonSide) / 2, kButtonSide, kButtonSide));
    const double fieldLeft = kSideMargin + kCaptionWidth;
    // The button wins over the arrow when both are shown, as both end at the same right margin. In
    // a row 320 wide, right is 305: with the button the field ends at 270 (305 - 30 - 5), with the
    // arrow alone at 292 (305 - 8 - 5), with neither at 305. The field starts at 95 in each case.
    const double fieldRight = !btnWithImage_->isHidden()   ? btnWithImage_->frame().left() - 5
                              : !imgViewArrow_->isHidden() ? imgViewArrow_->frame().left() - 5
                                                           : right;
    txfContent_->setFrame(QRectF(fieldLeft, 0, fieldRight - fieldLeft, bounds.height()));
    lbValue_->setFrame(txfContent_->frame().adjusted(kValueIndent, 0, 0, 0));
}
