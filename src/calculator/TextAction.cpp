/*
 * Builds a tappable row that sends a stored action name together with itself. Rows derived from it
 * inherit the label, the icon and the tap, and add their own parts.
 */
#include "calculator/TextAction.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

TextAction::TextAction() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeTextAction)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.textActionBackColor());
    setBackgroundImage(Image::named("AboutcheckUpdate_press").stretchable(12, 3), Highlighted);
    textLabel_ = addLabel(QRectF(15, 0, 280, frame().height()), style.textActionLabelFont(),
                          style.textActionLabelTextColor());
    iconView_ = new ImageView(QRectF());
    contentLayer()->addSubview(iconView_);
    // The name is read when the tap comes, so updateActionName may be called at any time after
    // construction.
    connect(this, &Control::touchUpInside, this, [this] { send(actionName_, this); });
}

void TextAction::updateText(const QString& text) {
    textLabel_->setText(text);
}

void TextAction::updateActionIcon(const QString& icon) {
    iconView_->setImage(icon.isEmpty() ? Image() : Image::named(icon));
    placeIcon(iconView_, 2);
}

void TextAction::refreshSelfNoClick() {
    // This takes away the pressed picture and nothing else: the tap stays connected and still
    // sends the action.
    setBackgroundImage(Image(), Highlighted);
}
