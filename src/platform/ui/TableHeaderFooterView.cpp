#include "platform/ui/TableHeaderFooterView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"

TableHeaderFooterView::TableHeaderFooterView(const QString& title) : label_(new Label) {
    setBackgroundColor(SystemColor::paleBackground());
    label_->setFont(Font::boldSystemFontOfSize(14));
    // The header title's dark grey; no other control uses it.
    label_->setTextColor(QColor(64, 64, 64));
    label_->setText(title);
    addSubview(label_);
}

void TableHeaderFooterView::layoutSubviews() {
    label_->setFrame(QRectF(15, 0, std::max(0.0, bounds().width() - 30), bounds().height()));
}
