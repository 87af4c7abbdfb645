#pragma once

#include "platform/ui/TableViewCell.h"

class Label;
class SystemNoticeDataEntity;

// A row of the notice list: the notice's title on the left, greyed once it was read, its
// publication time on the right, and a hairline at the foot.
class SystemNoticeTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static inline const QString kReuseIdentifier = QStringLiteral("systemNoticeReuseIdentifier");

    SystemNoticeTableViewCell();

    Label* titleLabel() const { return titleLabel_; }
    Label* timeLabel() const { return timeLabel_; }

    void showNotice(const SystemNoticeDataEntity& notice, bool read);

protected:
    void layoutSubviews() override;

private:
    Label* titleLabel_;
    Label* timeLabel_;
    View* line_;
};
