#pragma once

#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QStringList>

// The column of index titles (letters) at the right edge of a table; touching or sliding
// over a title reports it, and the finger leaving the bar is reported too.
class TableIndexBar : public View {
    Q_OBJECT
public:
    static constexpr double Width = 16;

    TableIndexBar();

    QStringList titles() const { return titles_; }
    void setTitles(const QStringList& titles);
    void setTextColor(const QColor& color);
    // The title at a height of the bar, or -1.
    int titleIndexAt(double y) const;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

Q_SIGNALS:
    void titleTouched(int index, const QString& title);
    // The finger was lifted, or the touch was cancelled.
    void touchesDidEnd();

protected:
    void draw(QPainter& painter) override;

private:
    double lineHeight() const;
    double firstLineTop() const;
    void report(const Touch& touch);

    QStringList titles_;
    QColor textColor_ = SystemColor::systemBlue();
    int lastReported_ = -1;
};
