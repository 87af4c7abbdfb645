#pragma once

#include "platform/ui/TableViewCell.h"

class DealHistoryEntity;
class Label;

// One deal of the deal history, on a white card: the customer's name, the car model, the
// deal time and, smaller, the upload time, each as the server wrote it. No selection highlight.
class DealHistoryTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "DealHistoryTableViewCell"

    DealHistoryTableViewCell();

    View* backView() const { return backView_; }
    Label* nameLabel() const { return nameLabel_; }
    Label* carTitleLabel() const { return carTitleLabel_; }
    Label* carLabel() const { return carLabel_; }
    Label* dealTimeTitleLabel() const { return dealTimeTitleLabel_; }
    Label* dealTimeLabel() const { return dealTimeLabel_; }
    Label* uploadTimeLabel() const { return uploadTimeLabel_; }

    void fill(const DealHistoryEntity& deal);

protected:
    void layoutSubviews() override;

private:
    View* backView_;
    Label* nameLabel_;
    Label* carTitleLabel_;
    Label* carLabel_;
    Label* dealTimeTitleLabel_;
    Label* dealTimeLabel_;
    Label* uploadTimeLabel_;
};
