#pragma once

#include "calculator/ItemViewBase.h"

// Row type 1: a grey row with a notice icon and a short grey text.
class NoticeView : public ItemViewBase {
    Q_OBJECT
public:
    NoticeView();

    void updateNoticeText(const QString& text);
    void updateNoticeIcon(const QString& icon);
    Label* textLabel() const { return textLabel_; }

private:
    Label* textLabel_;
    ImageView* iconView_;
};
