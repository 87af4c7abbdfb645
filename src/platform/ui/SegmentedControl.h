#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/SystemColor.h"

#include <QSet>
#include <QStringList>

// A row of titled segments of which at most one is selected. A tap selects a segment and
// emits valueChanged; selecting in code does not. Indexes are checked: an index outside the
// segments (other than NoSegment) changes nothing.
class SegmentedControl : public Control {
    Q_OBJECT
public:
    static constexpr int NoSegment = -1;

    explicit SegmentedControl(const QStringList& titles = {}, const QRectF& frame = QRectF());

    int numberOfSegments() const { return int(titles_.size()); }
    QString titleForSegment(int index) const;
    void setTitleForSegment(const QString& title, int index);
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor& color);
    void setFont(const QFont& font);
    // A disabled segment is drawn faded and ignores taps; segments start enabled.
    bool isEnabledForSegment(int index) const;
    void setEnabledForSegment(bool enabled, int index);
    // The segment under a point of the control, or NoSegment.
    int segmentAt(const QPointF& point) const;

    void touchesEnded(const Touch& touch) override;

protected:
    void draw(QPainter& painter) override;

private:
    QRectF segmentRect(int index) const;

    QStringList titles_;
    QSet<int> disabled_;
    int selected_ = NoSegment;
    QColor tint_ = SystemColor::systemBlue();
    QFont font_;
};
