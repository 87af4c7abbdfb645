#pragma once

#include "platform/ui/TableViewCell.h"

class Label;

// A row of the car-model drawer's lists: one line of text on a pale ground over a one-point
// line. Its list places the line, because a row may be one or two lines high.
class SimpleCell : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "series_selected_cell"

    SimpleCell();

    Label* bottomLine() const { return bottomLine_; }

private:
    Label* bottomLine_;
};
