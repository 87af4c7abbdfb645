#pragma once

#include "detail/TraceDetailEntity.h"
#include "detail/RightBubbleView.h"

class Label;

// A follow-up note in the timeline: a bubble at the right of its row whose first line reads,
// right to left, the state, the level, "跟进记录", the salesperson and the time, with the note
// below. The signed-in salesperson's own notes are light blue, a colleague's light grey; a
// note still waiting for upload has the yellow mark left of its bubble.
class TraceMessageView : public RightBubbleView {
    Q_OBJECT
public:
    explicit TraceMessageView(const QRectF& frame = QRectF()) : RightBubbleView(frame) {}

    // Shown from the next refreshUI_All; canEdit picks the bubble's colour.
    void setEntity(const TraceDetailEntity& entity) { entity_ = entity; }
    const TraceDetailEntity& entity() const { return entity_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    double countHeight() const { return countHeight(entity_); }
    double countWidth() const { return countWidth(entity_); }
    // The bubble's size for a record, measured with no view.
    static double countHeight(const TraceDetailEntity& entity);
    static double countWidth(const TraceDetailEntity& entity);

    Label* state() const { return state_; }
    Label* marklevel() const { return marklevel_; }
    Label* label() const { return label_; }
    Label* salename() const { return salename_; }
    Label* time() const { return time_; }
    Label* content() const { return content_; }

private:
    static QSizeF countSize(const TraceDetailEntity& entity);

    void refreshUI_self();
    void refreshUI_backButton();
    void refreshUI_state();
    void refreshUI_marklevel();
    void refreshUI_label();
    void refreshUI_salename();
    void refreshUI_time();
    void refreshUI_content();
    void refreshUI_errorIcon();

    TraceDetailEntity entity_;
    Label* state_ = nullptr;
    Label* marklevel_ = nullptr;
    Label* label_ = nullptr;
    Label* salename_ = nullptr;
    Label* time_ = nullptr;
    Label* content_ = nullptr;
};
