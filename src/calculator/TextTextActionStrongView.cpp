#include "calculator/TextTextActionStrongView.h"

#include "platform/ui/Label.h"
#include "shell/style/KQFlatSettings.h"

TextTextActionStrongView::TextTextActionStrongView() : TextTextActionView(-1) {
    textLabel_->setFont(KQFlatSettings::sharedInstance().textTextAcitonStrongFont());
}
