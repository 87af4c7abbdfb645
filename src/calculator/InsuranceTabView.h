#pragma once

#include "calculator/TextTextView.h"

class KQSegmentedButton;

// Row type 13: the bar of the four insurance presets. A tap on a segment selects it and sends
// its preset's action with the row, also when it was selected already.
class InsuranceTabView : public TextTextView {
    Q_OBJECT
public:
    InsuranceTabView();

    void initSegmented(qint64 selected);
    KQSegmentedButton* segmentedBtn() const { return segmentedBtn_; }

private:
    KQSegmentedButton* segmentedBtn_ = nullptr;
};
