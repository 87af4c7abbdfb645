#pragma once

#include "calculator/ItemViewBase.h"

// Row type 4: the "计算" button with a notice below it; the button sends the action with the
// row.
class CountBtnView : public ItemViewBase {
    Q_OBJECT
public:
    CountBtnView();

    void updateNoticeText(const QString& text);
    void updateActionName(const QString& name) { actionName_ = name; }
    Button* countBtn() const { return countBtn_; }

private:
    Button* countBtn_;
    Label* noticeLabel_;
    QString actionName_;
};
