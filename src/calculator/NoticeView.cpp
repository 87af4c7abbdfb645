/*
 * Builds a fixed-height row whose icon starts with no size and whose text moves aside once an icon
 * is set. Setting an icon recalculates both frames, while setting the text leaves them alone, so
 * the two updates can come in either order.
 */
#include "calculator/NoticeView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

NoticeView::NoticeView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeNotice)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    textLabel_ = addLabel(QRectF(15, 0, rowWidth() - 20, frame().height()), style.lbSubFont(),
                          style.noticeViewLabelTextColor());
    iconView_ = new ImageView(QRectF(15, 13, 0, 0));
    contentLayer()->addSubview(iconView_);
}

void NoticeView::updateNoticeText(const QString& text) {
    textLabel_->setText(text);
}

// The text starts after the icon, which sits at the row's left edge.
void NoticeView::updateNoticeIcon(const QString& icon) {
    iconView_->setImage(Image::named(icon));
    const QSizeF size = iconView_->image().size();
    iconView_->setFrame(QRectF(15, (frame().height() - size.height()) / 2, size.width(), size.height()));
    // An icon 20 points wide puts the text at 15 + 20 + 5 = 40. An image without size puts it back
    // at 15, the place the constructor gave it.
    const double x = size.isEmpty() ? 15 : 15 + size.width() + 5;
    textLabel_->setFrame(QRectF(x, 0, rowWidth() - x - 5, frame().height()));
}
