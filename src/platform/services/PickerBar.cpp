#include "platform/services/PickerBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace PickerBar {

Button* addButton(const QString& title, View* bar) {
    auto* button = new Button;
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(Font::systemFontOfSize(Font::StandardSize));
    bar->addSubview(button);
    return button;
}

} // namespace PickerBar
