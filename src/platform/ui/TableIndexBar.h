#pragma once

#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QStringList>

// The column of index titles (letters) at the right edge of a table; touching or sliding
// over a title selects it and reports it, lifting the finger reports the end of the touches.
// The titles are drawn in a column `barWidth` wide, `textOffset` from the bar's left edge, over
// a background strip `barBackgroundWidth` wide along the bar's right edge. A bar whose touches
// are switched off takes them and reports nothing.
class TableIndexBar : public View {
    Q_OBJECT
public:
    static constexpr double Width = 16;

    TableIndexBar();

    QStringList titles() const { return titles_; }
    // Also forgets the selection.
    void setTitles(const QStringList& titles);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    // The title at a height of the bar, or -1.
    int titleIndexAt(double y) const;
    // The title last touched, -1 before the first touch and after new titles.
    int selectedIndex() const { return selectedIndex_; }

    // Zero or less: the bar's own width.
    double barWidth() const { return barWidth_; }
    void setBarWidth(double width);
    double barBackgroundWidth() const { return barBackgroundWidth_; }
    void setBarBackgroundWidth(double width);
    QColor barBackgroundColor() const { return barBackgroundColor_; }
    void setBarBackgroundColor(const QColor& color);
    double textOffset() const { return textOffset_; }
    void setTextOffset(double offset);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

Q_SIGNALS:
    void titleTouched(int index, const QString& title);
    // The finger that touched the bar was lifted (or its touches were cancelled).
    void touchesDidEnd();

protected:
    void draw(QPainter& painter) override;

private:
    double lineHeight() const;
    double firstLineTop() const;
    void report(const Touch& touch);
    void endTouches();

    QStringList titles_;
    QColor textColor_ = SystemColor::systemBlue();
    QColor barBackgroundColor_ = Qt::transparent;
    double barWidth_ = 0;
    double barBackgroundWidth_ = 0;
    double textOffset_ = 0;
    bool touchEnabled_ = true;
    bool touching_ = false;
    int selectedIndex_ = -1;
    int lastReported_ = -1;
};
