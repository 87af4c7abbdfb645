#include "deals/DealSubmitButton.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

DealSubmitButton::DealSubmitButton() {
    setBackgroundColor(KQFlatSettings::dealButton());
    setCornerRadius(5);
    setClipsToBounds(true);
    setTitle(QStringLiteral("提交"));
    setTitleColor(KQFlatSettings::dealButtonTitle());
    titleLabel()->setFont(KQFlatSettings::dealButtonFont());
}
