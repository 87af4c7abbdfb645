#pragma once

#include "deals/FaPiaoSimpleEntity.h"
#include "platform/ui/TableViewCell.h"

class Label;

// One day of the invoice-upload history: the day at the left; at the right edge "上传", the
// day's count in bold orange and "张", two points apart, so the row reads "day 上传 N 张".
class FaPiaoTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("FaPiaoTableViewCell");

    FaPiaoTableViewCell();

    void fill(const FaPiaoSimpleEntity& day);
    Label* timeLabel() const { return timeLabel_; }
    Label* countLabel() const { return countLabel_; }
    // The row as one line: the day, "上传", the count and "张", space-separated.
    QString rowText() const;

protected:
    void layoutSubviews() override;

private:
    Label* timeLabel_;
    Label* uploadLabel_;
    Label* countLabel_;
    Label* unitLabel_;
};
