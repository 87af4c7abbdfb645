#include "detail/TimelineMeasure.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

QSizeF whole(double width, double height) {
    return QSizeF(std::ceil(width), std::ceil(height));
}

// Lines of `text` laid out `width` wide, as many as fit in `height`.
QSizeF wrapped(const QString& text, const QFont& font, const QSizeF& box, double lineHeight) {
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (height + lineHeight > box.height()) {
            break;
        }
        width = std::max(width, line.naturalTextWidth());
        height += lineHeight;
    }
    layout.endLayout();
    return whole(width, height);
}

} // namespace

QSizeF TimelineMeasure::textSize(const QString& text, const QFont& font, const QSizeF& box) {
    const QFontMetricsF metrics(font);
    const double lineHeight = std::ceil(metrics.height());
    if (box.width() <= 0 || lineHeight > box.height()) {
        return QSizeF(0, 0);
    }
    if (text.isEmpty()) {
        return QSizeF(0, lineHeight);
    }
    // Measured as the labels lay their text out: the sum of the glyphs' advances can fall short
    // of the laid-out line (a space between Chinese and Latin text), and a label given that
    // width would wrap its one line.
    return wrapped(text, font, box, lineHeight);
}

double TimelineMeasure::lineHeight13() {
    static const double height =
        textSize(QStringLiteral("高"), KQFlatSettings::bubbleLineFont(), QSizeF(1000, 1000)).height();
    return height;
}

double TimelineMeasure::screenWidth() {
    return Screen::width();
}

double TimelineMeasure::maxWidth() {
    return (screenWidth() - 20) * 0.85;
}
