/*
 * Builds a page of radio choices from a list of texts, with two buttons that both close the panel.
 * initPageView runs its steps in a fixed order: the old page is deleted, then views are made and
 * placed, connected, added and styled, since the later steps use the pointers that alloc_All sets.
 * The radio buttons share one group id and this panel as superview, which is what makes them
 * exclude each other.
 */
#include "kit/widgets/RadioPannel.h"

#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/RadioButton.h"

#include <algorithm>

namespace {

const QRectF kFrame(10, 140, 300, 320);
constexpr double kFirstRowTop = 40;
constexpr double kRowStep = 25;
constexpr double kRowHeight = 20;
constexpr double kColumnStep = 135;
constexpr double kButtonsTop = 200;
constexpr double kButtonHeight = 40;
constexpr double kButtonGap = 10;
// Room the panel keeps below "取消".
constexpr double kBottomMargin = 40;

// Integer division puts two choices in a row: index 3 lands in row 1, at top 65, and in the right
// column, 135 further along.
double rowTop(int index) { return kFirstRowTop + (index / 2) * kRowStep; }
double columnStep(int index) { return (index % 2) * kColumnStep; }

} // namespace

// Several panels can share this id, because a radio button looks for its group only among the
// subviews of its own superview.
const QString RadioPannel::kGroupId = QStringLiteral("first group");

RadioPannel::RadioPannel() : View(kFrame) {}

void RadioPannel::initPageView() {
    clearPage();
    alloc_All();
    addEvent_All();
    addSubview_All();
    refreshUI();
}

void RadioPannel::alloc_All() {
    for (int index = 0; index < dataArray_.size(); ++index) {
        radioArray_.append(new RadioButton(kGroupId, index, QRectF(25 + columnStep(index), rowTop(index), 25, kRowHeight)));
        auto* label = new Label(QRectF(50 + columnStep(index), rowTop(index), 100, kRowHeight));
        label->setText(dataArray_.at(index));
        labelArray_.append(label);
    }
    // With more than six rows of choices the buttons move down below the last row, and the
    // panel grows with them, so that no choice lies under a button.
    const double lastRowBottom = dataArray_.isEmpty() ? 0 : rowTop(int(dataArray_.size()) - 1) + kRowHeight;
    // Seven rows end at 40 + 6 * 25 + 20 = 210, so the buttons start at 220 instead of 200 and the
    // panel's height becomes 340 instead of 320.
    const double buttonsTop = std::max(kButtonsTop, lastRowBottom + kButtonGap);
    sure_ = new Button(QRectF(10, buttonsTop, 280, kButtonHeight));
    cancel_ = new Button(QRectF(10, buttonsTop + kButtonHeight, 280, kButtonHeight));
    setFrame(QRectF(kFrame.topLeft(), QSizeF(kFrame.width(), std::max(kFrame.height(), cancel_->frame().bottom() + kBottomMargin))));
}

void RadioPannel::addEvent_All() {
    connect(sure_, &Control::touchUpInside, this, &RadioPannel::removePannel);
    connect(cancel_, &Control::touchUpInside, this, &RadioPannel::removePannel);
}

void RadioPannel::addSubview_All() {
    // Button and label at the same index belong to one choice; alloc_All appends to both lists in
    // step.
    for (int index = 0; index < radioArray_.size(); ++index) {
        addSubview(radioArray_.at(index));
        addSubview(labelArray_.at(index));
    }
    addSubview(sure_);
    addSubview(cancel_);
}

void RadioPannel::refreshUI() {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(Qt::white);
    for (Label* label : std::as_const(labelArray_)) {
        label->setBackgroundColor(Qt::white);
        label->setTextColor(style.fontDefaultColor());
        label->setFont(style.lbSubFont());
    }
    sure_->setTitle(QStringLiteral("确定"));
    sure_->setBackgroundColor(style.countBtnColor());
    sure_->setTitleColor(style.countBtnTitleNormalColor());
    sure_->titleLabel()->setFont(style.countBtnFont());
    cancel_->setTitle(QStringLiteral("取消"));
    cancel_->setBackgroundColor(style.clearBtnColor());
    cancel_->setTitleColor(style.clearBtnTitleNormalColor());
    cancel_->titleLabel()->setFont(style.clearBtnFont());
}

// Also runs before the first build, when the lists are empty and deleting the null buttons does
// nothing.
void RadioPannel::clearPage() {
    qDeleteAll(radioArray_);
    qDeleteAll(labelArray_);
    radioArray_.clear();
    labelArray_.clear();
    delete sure_;
    delete cancel_;
    sure_ = nullptr;
    cancel_ = nullptr;
}

// The panel leaves its superview and is deleted; what was chosen is not passed on.
void RadioPannel::removePannel() {
    removeFromSuperview();
    // This runs inside a signal of one of the panel's own buttons, so deletion has to wait until
    // that signal has returned.
    deleteLater();
}
