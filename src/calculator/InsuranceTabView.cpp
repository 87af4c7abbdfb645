/*
 * Draws a centred four-segment bar and turns the tapped segment's index into an action name. The
 * bar is built by initSegmented(), not the constructor, so segmentedBtn() is null until then.
 */
#include "calculator/InsuranceTabView.h"

#include "kit/widgets/KQSegmentedButton.h"

#include <QStringList>

InsuranceTabView::InsuranceTabView() : TextTextView(-1) {
    setBackgroundColor(Qt::white);
    setUserInteractionEnabled(true);
}

void InsuranceTabView::initSegmented(qint64 selected) {
    // Must keep the order of the titles below: index 2 sends pressCompleteInsurance.
    static const QStringList actions = {"pressBaseInsurance", "pressEconomicInsurance",
                                        "pressCompleteInsurance", "pressCustom"};
    segmentedBtn_ = new KQSegmentedButton(QRectF((rowWidth() - 300) / 2, 8, 300, 29));
    segmentedBtn_->titles({"高性价比", "经济实用", "全面保障", "自定义"}, 1,
                          [this](qint64 index) { send(actions.value(int(index)), this); });
    segmentedBtn_->setSelectedIndex(selected);
    addSubview(segmentedBtn_);
}
