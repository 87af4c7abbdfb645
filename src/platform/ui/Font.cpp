#include "platform/ui/Font.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

QFont make(QFont::Weight weight, double points) {
    QFont font(Font::family());
    font.setWeight(weight);
    font.setPixelSize(std::max(1, int(std::lround(points))));
    return font;
}

} // namespace

QString Font::family() { return QStringLiteral("Noto Sans CJK SC"); }

QFont Font::systemFontOfSize(double points) { return make(QFont::Normal, points); }

QFont Font::boldSystemFontOfSize(double points) { return make(QFont::Bold, points); }

QFont Font::fontWithName(const QString& name, double points) {
    const QString lower = name.toLower();
    if (lower.contains(QLatin1String("bold")) || lower.contains(QLatin1String("medium"))) {
        return make(QFont::Bold, points);
    }
    if (lower.contains(QLatin1String("light")) || lower.contains(QLatin1String("thin"))) {
        return make(QFont::Light, points);
    }
    return make(QFont::Normal, points);
}

QSizeF Font::lineSize(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}
