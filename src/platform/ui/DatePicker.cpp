#include "platform/ui/DatePicker.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Font.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SystemColor.h"

#include <QDate>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kYearWeight = 1.5;
constexpr double kNeighbourAlpha = 0.35;
constexpr double kSidePadding = 6;

int wrapped(int value, int first, int last) {
    const int span = last - first + 1;
    return first + ((value - first) % span + span) % span;
}

} // namespace

DatePicker::DatePicker(const QRectF& frame)
    : Control(frame), font_(Font::systemFontOfSize(Font::StandardSize)) {
    setDate(Clock::now());
    auto* pan = new PanGestureRecognizer(this);
    addGestureRecognizer(pan);
    connect(pan, &GestureRecognizer::action, this, [this, pan] {
        switch (pan->state()) {
        case GestureRecognizer::State::Began:
            touchedColumn_ = columnAt(pan->startLocationInView(this));
            stepsTaken_ = 0;
            moved_ = false;
            break;
        case GestureRecognizer::State::Changed: {
            if (!touchedColumn_) {
                break;
            }
            const int steps = int(std::lround(-pan->translationInView(this).y() / kRowHeight));
            if (steps != stepsTaken_) {
                step(*touchedColumn_, steps - stepsTaken_);
                stepsTaken_ = steps;
                moved_ = true;
            }
            break;
        }
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled:
            if (std::exchange(moved_, false)) {
                Q_EMIT valueChanged();
            }
            touchedColumn_.reset();
            break;
        default:
            break;
        }
    });
}

void DatePicker::setDatePickerMode(Mode mode) {
    mode_ = mode;
    update();
}

QDateTime DatePicker::date() const {
    const QDate day(fields_.year, fields_.month, fields_.day);
    const QTime time = mode_ == Mode::DateAndTime ? QTime(fields_.hour, fields_.minute) : QTime(0, 0);
    return QDateTime(day, time, Clock::timeZone());
}

void DatePicker::setDate(const QDateTime& date) {
    const QDateTime local = date.toTimeZone(Clock::timeZone());
    const QDate day = local.date();
    fields_.year = std::clamp(day.year(), kFirstYear, kLastYear);
    fields_.month = day.month();
    fields_.day = std::min(day.day(), QDate(fields_.year, fields_.month, 1).daysInMonth());
    fields_.hour = local.time().hour();
    fields_.minute = local.time().minute();
    update();
}

void DatePicker::setFont(const QFont& font) {
    font_ = font;
    update();
}

void DatePicker::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

QList<DatePicker::Column> DatePicker::columns() const {
    if (mode_ == Mode::Date) {
        return {Column::Year, Column::Month, Column::Day};
    }
    return {Column::Year, Column::Month, Column::Day, Column::Hour, Column::Minute};
}

QRectF DatePicker::columnRect(Column column) const {
    const QList<Column> shown = columns();
    double total = 0;
    for (Column each : shown) {
        total += each == Column::Year ? kYearWeight : 1;
    }
    const double unit = (bounds().width() - 2 * kSidePadding) / total;
    double left = kSidePadding;
    for (Column each : shown) {
        const double width = unit * (each == Column::Year ? kYearWeight : 1);
        if (each == column) {
            return QRectF(left, 0, width, bounds().height());
        }
        left += width;
    }
    return {};
}

QRectF DatePicker::rowRect(Column column, int offset) const {
    const QRectF area = columnRect(column);
    const double top = (bounds().height() - kRowHeight) / 2 + offset * kRowHeight;
    return QRectF(area.left(), top, area.width(), kRowHeight);
}

int DatePicker::valueAfter(Column column, int steps) const {
    switch (column) {
    case Column::Year:
        return std::clamp(fields_.year + steps, kFirstYear, kLastYear);
    case Column::Month:
        return wrapped(fields_.month + steps, 1, 12);
    case Column::Day:
        return wrapped(fields_.day + steps, 1, QDate(fields_.year, fields_.month, 1).daysInMonth());
    case Column::Hour:
        return wrapped(fields_.hour + steps, 0, 23);
    case Column::Minute:
        return wrapped(fields_.minute + steps, 0, 59);
    }
    return 0;
}

QString DatePicker::textOf(Column column, int value) const {
    switch (column) {
    case Column::Year:
        return QStringLiteral("%1年").arg(value);
    case Column::Month:
        return QStringLiteral("%1月").arg(value);
    case Column::Day:
        return QStringLiteral("%1日").arg(value);
    case Column::Hour:
        return QStringLiteral("%1时").arg(value, 2, 10, QLatin1Char('0'));
    case Column::Minute:
        return QStringLiteral("%1分").arg(value, 2, 10, QLatin1Char('0'));
    }
    return {};
}

void DatePicker::step(Column column, int steps) {
    const int value = valueAfter(column, steps);
    switch (column) {
    case Column::Year:
        fields_.year = value;
        break;
    case Column::Month:
        fields_.month = value;
        break;
    case Column::Day:
        fields_.day = value;
        break;
    case Column::Hour:
        fields_.hour = value;
        break;
    case Column::Minute:
        fields_.minute = value;
        break;
    }
    fields_.day = std::min(fields_.day, QDate(fields_.year, fields_.month, 1).daysInMonth());
    update();
}

std::optional<DatePicker::Column> DatePicker::columnAt(const QPointF& point) const {
    for (Column column : columns()) {
        if (columnRect(column).contains(point)) {
            return column;
        }
    }
    return std::nullopt;
}

void DatePicker::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    const QPointF point = touch.locationIn(this);
    const std::optional<Column> column = columnAt(point);
    if (!isEnabled() || !column) {
        return;
    }
    const int offset = int(std::floor((point.y() - rowRect(*column, 0).top()) / kRowHeight));
    if (offset != 0 && valueAfter(*column, offset) != valueAfter(*column, 0)) {
        step(*column, offset);
        Q_EMIT valueChanged();
    }
}

void DatePicker::draw(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band(0, (bounds().height() - kRowHeight) / 2, bounds().width(), kRowHeight);
    painter.setPen(QPen(SystemColor::hairline(), 1));
    painter.drawLine(band.topLeft(), band.topRight());
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    painter.setFont(font_);
    const int reach = int(std::ceil((bounds().height() / kRowHeight - 1) / 2));
    for (Column column : columns()) {
        for (int offset = -reach; offset <= reach; ++offset) {
            const int value = valueAfter(column, offset);
            if (offset != 0 && value == valueAfter(column, 0)) {
                continue; // the year stops at its range
            }
            QColor color = textColor_;
            if (offset != 0) {
                color.setAlphaF(float(kNeighbourAlpha));
            }
            painter.setPen(color);
            painter.drawText(rowRect(column, offset), Qt::AlignCenter, textOf(column, value));
        }
    }
}
