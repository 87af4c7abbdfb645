#include "detail/TimelineMeasure.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"

#include <QCache>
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

// A timeline re-measures every row whenever one of them changes; laying out the same words
// again each time would make a change cost as much as the whole timeline. Each thread keeps
// the sizes it measured last.
constexpr int kRememberedSizes = 8192;

struct Measured {
    QString text;
    QFont font;
    double width;
    double height;
    bool operator==(const Measured&) const = default;
};

size_t qHash(const Measured& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width, key.height);
}

QSizeF measured(const QString& text, const QFont& font, const QSizeF& box) {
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

} // namespace

QSizeF TimelineMeasure::textSize(const QString& text, const QFont& font, const QSizeF& box) {
    thread_local QCache<Measured, QSizeF> sizes(kRememberedSizes);
    Measured key{text, font, box.width(), box.height()};
    if (const QSizeF* known = sizes.object(key))
        return *known;
    const QSizeF size = measured(text, font, box);
    sizes.insert(std::move(key), new QSizeF(size));
    return size;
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
