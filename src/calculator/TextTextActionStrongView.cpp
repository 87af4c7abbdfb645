/*
 * Takes the picker row with type -1, which builds no switch, and changes its label font.
 */
#include "calculator/TextTextActionStrongView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

TextTextActionStrongView::TextTextActionStrongView() : TextTextActionView(-1) {
    textLabel_->setFont(KQFlatSettings::sharedInstance().textTextAcitonStrongFont());
}
