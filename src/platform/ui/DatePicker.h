#pragma once

#include "platform/ui/Control.h"

#include <QDateTime>
#include <QFont>

#include <optional>

// A date, or a date and time to the minute, chosen on wheels: one column each for year,
// month and day, and in date-and-time mode also for hour and minute. Each column shows its
// value in a band across the middle with its neighbours above and below; a drag along a column
// turns it a row per 36 points, and a tap on a neighbour turns it to that value. Month, day,
// hour and minute wrap around; the year stops at the picker's range. A day that the new month
// lacks becomes the month's last day.
//
// A change the user makes emits valueChanged; setDate does not. Dates are read and written in
// the device's time zone (Clock), seconds dropped.
class DatePicker : public Control {
    Q_OBJECT
public:
    enum class Mode { Date, DateAndTime };

    explicit DatePicker(const QRectF& frame = QRectF());

    Mode datePickerMode() const { return mode_; }
    void setDatePickerMode(Mode mode);

    QDateTime date() const;
    // Kept within the years the picker offers.
    void setDate(const QDateTime& date);
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2099;

    void setFont(const QFont& font);
    void setTextColor(const QColor& color);

    // The columns shown, left to right.
    enum class Column { Year, Month, Day, Hour, Minute };
    QList<Column> columns() const;
    // Where a column lies in the picker, and the rectangle of the value `offset` rows from its
    // current one (0 the band in the middle).
    QRectF columnRect(Column column) const;
    QRectF rowRect(Column column, int offset) const;
    static constexpr double kRowHeight = 36;

    void touchesEnded(const Touch& touch) override;

protected:
    void draw(QPainter& painter) override;

private:
    struct Fields {
        int year = kFirstYear;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
    };

    // The column's value `steps` rows on, wrapped or clamped as the column does.
    int valueAfter(Column column, int steps) const;
    QString textOf(Column column, int value) const;
    void step(Column column, int steps);
    std::optional<Column> columnAt(const QPointF& point) const;

    Mode mode_ = Mode::DateAndTime;
    Fields fields_;
    QFont font_;
    QColor textColor_ = Qt::black;
    std::optional<Column> touchedColumn_;
    QPointF touchStart_;
    int stepsTaken_ = 0;
    bool moved_ = false;
};
