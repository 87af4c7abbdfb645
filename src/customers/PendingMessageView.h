#pragma once

#include "customers/PendingMessageEntity.h"
#include "kit/base/BaseView.h"

class CircleHeadView;
class ImageView;
class Label;

// The card of one pending lead in a list row: head picture, name, level, follow-up state,
// assignment time, the phone's home place, the wished car, the last follow-up note, a mark
// while a reminder is ahead and a badge for a new client. It takes no touches; the row does.
//
// Made once (initView), then filled for each lead it shows (setData, refreshUI_All); the
// parts are only laid out and filled again. The parts are placed one after another along the
// line: the level after the name, the state after the level, the wished car after the
// reminder mark's last place and before the home place, the note under the car.
class PendingMessageView : public BaseView {
    Q_OBJECT
public:
    static constexpr double kNameMaxWidth = 75;
    // Kept free at the right end of the back view, whatever the state badge's text.
    static constexpr double kStateRightMargin = 30;

    explicit PendingMessageView(const QRectF& frame = QRectF());

    const PendingMessageEntity& data() const { return data_; }
    void setData(const PendingMessageEntity& data) { data_ = data; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    ImageView* backView() const { return backView_; }
    CircleHeadView* headView() const { return headView_; }
    ImageView* imageNew() const { return imageNew_; }
    Label* name() const { return name_; }
    Label* level() const { return level_; }
    Label* state() const { return state_; }
    Label* time() const { return time_; }
    View* line() const { return line_; }
    ImageView* eventLabel() const { return eventLabel_; }
    Label* wishCar() const { return wishCar_; }
    Label* province() const { return province_; }
    Label* lastNotes() const { return lastNotes_; }

private:
    void refreshUI_Self();
    void refreshUI_BackView();
    void refreshUI_HeadView();
    void refreshUI_Name();
    void refreshUI_Level();
    void refreshUI_State();
    void refreshUI_Time();
    void refreshUI_Line();
    void refreshUI_EventLabel();
    void refreshUI_Province();
    void refreshUI_WishCar();
    void refreshUI_LastNotes();
    void refreshUI_ImageNew();
    double backWidth() const;

    PendingMessageEntity data_;
    ImageView* backView_ = nullptr;
    CircleHeadView* headView_ = nullptr;
    ImageView* imageNew_ = nullptr;
    Label* name_ = nullptr;
    Label* level_ = nullptr;
    Label* state_ = nullptr;
    Label* time_ = nullptr;
    View* line_ = nullptr;
    ImageView* eventLabel_ = nullptr;
    Label* wishCar_ = nullptr;
    Label* province_ = nullptr;
    Label* lastNotes_ = nullptr;
};
