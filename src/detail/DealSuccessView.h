#pragma once

#include "detail/DealEntity.h"
#include "detail/RightBubbleView.h"

class Label;

// A recorded car purchase in the timeline: a bubble at the right of its row whose first line
// reads, right to left, "已成交", "购车资料已上传" and the time, with the car below, all in
// white. The signed-in salesperson's own deals are blue, a colleague's light grey.
class DealSuccessView : public RightBubbleView {
    Q_OBJECT
public:
    explicit DealSuccessView(const QRectF& frame = QRectF()) : RightBubbleView(frame) {}

    // Shown from the next refreshUI_All; canEdit picks the bubble's colour.
    void setEntity(const DealEntity& entity) { entity_ = entity; }
    const DealEntity& entity() const { return entity_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    double countHeight() const { return countHeight(entity_); }
    double countWidth() const { return countWidth(entity_); }
    // The bubble's size for a record, measured with no view.
    static double countHeight(const DealEntity& entity);
    static double countWidth(const DealEntity& entity);

    Label* label() const { return label_; }
    Label* salename() const { return salename_; }
    Label* time() const { return time_; }
    Label* content() const { return content_; }

private:
    static QSizeF countSize(const DealEntity& entity);

    void refreshUI_self();
    void refreshUI_backButton();
    void refreshUI_label();
    void refreshUI_salename();
    void refreshUI_time();
    void refreshUI_content();
    void refreshUI_errorIcon();

    DealEntity entity_;
    Label* label_ = nullptr;
    Label* salename_ = nullptr;
    Label* time_ = nullptr;
    Label* content_ = nullptr;
};
