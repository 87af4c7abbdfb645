#pragma once

#include "calculator/ItemViewBase.h"

// Row type 14: the notice at the foot of a result list. It keeps an action name but has no
// button of its own and sends nothing; the navigation bar's "清空" resets.
class ClearBtnView : public ItemViewBase {
    Q_OBJECT
public:
    ClearBtnView();

    void updateNoticeText(const QString& text);
    void setActionName(const QString& name) { actionName_ = name; }
    QString actionName() const { return actionName_; }

private:
    Label* noticeLabel_;
    QString actionName_;
};
