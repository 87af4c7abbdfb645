/*
 * Builds a row that pairs a label with an editable field and lets the row's whole area start the
 * editing. The host gives it a number, which is stored on the row and as the field's tag, and a
 * target, which receives the row's events and adopts the field. The editable flag drives the text
 * colour, while the field's own enabled state decides about focus.
 */
#include "calculator/TextEditView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <QLineEdit>

TextEditView::TextEditView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeTextEdit)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.textEditBackColor());
    textLabel_ = addLabel(QRectF(15, 0, 120, frame().height()), style.textEditLabelFont(),
                          style.textEditLabelTextColor());
    editTextLabel_ = new TextField(QRectF(rowWidth() - rightMargin() - 200, 0, 200, frame().height()));
    editTextLabel_->setFont(style.textEditEditFont());
    editTextLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The number pad: digits only reach the field from the keyboard.
    editTextLabel_->editor()->setInputMethodHints(Qt::ImhDigitsOnly);
    addSubview(editTextLabel_);
    iconView_ = new ImageView(QRectF());
    contentLayer()->addSubview(iconView_);
    // This comes last because it colours the field, which has to exist by then.
    setIsCanEdit(true);
}

void TextEditView::updateName(const QString& name) {
    textLabel_->setText(name);
}

void TextEditView::updateEditText(const QString& text) {
    editTextLabel_->setText(text);
}

void TextEditView::updateIcon(const QString& icon) {
    iconView_->setImage(icon.isEmpty() ? Image() : Image::named(icon));
    placeIcon(iconView_, 0);
}

void TextEditView::updateTextEditViewID(int id) {
    textEditViewID_ = id;
    // The tag has to match the row's number, since the target tells fields apart by it.
    editTextLabel_->setTag(id);
}

void TextEditView::updateEventDelegate(ItemViewEventTarget* target) {
    setEventDelegate(target);
    // With a null target the row's own target is still replaced, but there is nobody to adopt the
    // field.
    if (target) {
        target->adoptTextField(editTextLabel_);
    }
}

// Changes the flag and the text colour. It does not enable or disable the field, so touchesEnded
// behaves the same after it.
void TextEditView::setIsCanEdit(bool canEdit) {
    isCanEdit_ = canEdit;
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    editTextLabel_->setTextColor(canEdit ? style.textEditEditTextYCanEditColor()
                                         : style.textEditEditTextNCanEditColor());
}

void TextEditView::touchesEnded(const Touch& touch) {
    ItemViewBase::touchesEnded(touch);
    if (editTextLabel_->isEnabled()) {
        editTextLabel_->becomeFirstResponder();
    }
}
