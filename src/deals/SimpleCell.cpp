#include "deals/SimpleCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

const QString SimpleCell::kReuseIdentifier = QStringLiteral("series_selected_cell");

SimpleCell::SimpleCell() : TableViewCell(Style::Default, kReuseIdentifier), bottomLine_(new Label) {
    setBackgroundColor(KQFlatSettings::carPickerRowBackground());
    textLabel()->setFont(KQFlatSettings::carPickerFont());
    textLabel()->setTextColor(KQFlatSettings::carPickerRowText());
    bottomLine_->setBackgroundColor(KQFlatSettings::carPickerLine());
    contentView()->addSubview(bottomLine_);
}
