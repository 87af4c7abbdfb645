#pragma once

#include "detail/TimeDetailEntity.h"
#include "kit/base/BaseView.h"

class Label;

// The date line of the timeline: the day, centred, above that day's records.
class TimeMessageView : public BaseView {
    Q_OBJECT
public:
    explicit TimeMessageView(const QRectF& frame = QRectF()) : BaseView(frame) {}

    void setEntity(const TimeDetailEntity& entity) { entity_ = entity; }
    const TimeDetailEntity& entity() const { return entity_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    // Every date line is as high.
    static constexpr double countHeight() { return 20; }

    Label* dateLabel() const { return dateLabel_; }

private:
    void refreshUI_self();
    void refreshUI_dateLabel();

    TimeDetailEntity entity_;
    Label* dateLabel_ = nullptr;
};
