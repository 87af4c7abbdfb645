#include "platform/ui/TableHeaderFooterView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

TableHeaderFooterView::TableHeaderFooterView(const QString& title) : label_(new Label) {
    setBackgroundColor(QColor(247, 247, 247));
    label_->setFont(Font::boldSystemFontOfSize(14));
    label_->setTextColor(QColor(64, 64, 64));
    label_->setText(title);
    addSubview(label_);
}

void TableHeaderFooterView::layoutSubviews() {
    label_->setFrame(QRectF(15, 0, std::max(0.0, bounds().width() - 30), bounds().height()));
}
