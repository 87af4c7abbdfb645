/*
 * Lays out a centred button with a notice label under it and turns a tap into the row's action.
 * The constructor leaves the action name and the notice text empty, so updateActionName() and
 * updateNoticeText() have to supply them.
 */
#include "calculator/CountBtnView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

CountBtnView::CountBtnView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeCountBtn)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    countBtn_ = new Button(QRectF((rowWidth() - 300) / 2, 15, 300, 40));
    countBtn_->setTitle("计算");
    countBtn_->setTitleColor(style.countBtnTitleNormalColor());
    countBtn_->setTitleColor(style.countBtnTitleHighlightColor(), Highlighted);
    countBtn_->titleLabel()->setFont(style.countBtnFont());
    countBtn_->setBackgroundColor(style.countBtnColor());
    countBtn_->setCornerRadius(5);
    countBtn_->setClipsToBounds(true);
    // The name is read at the tap, not when connecting, so a later updateActionName() takes effect
    // without a new connection.
    connect(countBtn_, &Control::touchUpInside, this, [this] { send(actionName_, this); });
    addSubview(countBtn_);
    noticeLabel_ = addLabel(QRectF((rowWidth() - 300) / 2, 50, 300, 40), style.countBtnNoticeFont(),
                            style.countBtnNoticeLabelTextColor(), Qt::AlignCenter);
}

void CountBtnView::updateNoticeText(const QString& text) {
    noticeLabel_->setText(text);
}
