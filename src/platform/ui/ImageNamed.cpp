#include "platform/ui/ImageNamed.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QtMath>

#include <array>
#include <optional>

namespace {

const QSize kStandInSize(25, 25);

// An image's drawing and its own size in points.
struct Source {
    QString path;
    QSize size;
};

// "back", "back.png", "back@2x", "back@2x.png" and "back.svg" all name the image "back".
QString baseName(const QString& name) {
    static const QRegularExpression decorations(QStringLiteral("(@[23]x)?(\\.(png|svg))?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString base = name;
    base.remove(decorations);
    return base;
}

std::optional<Source> loadSource(const QString& base) {
    const QString path = QStringLiteral(":/images/%1.svg").arg(base);
    if (!QFile::exists(path))
        return std::nullopt;
    const QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return std::nullopt;
    return Source{path, renderer.defaultSize()};
}

// Sources found so far, by base name; a name without an image is remembered as nothing.
std::optional<Source> source(const QString& base) {
    static QHash<QString, std::optional<Source>> sources;
    auto found = sources.find(base);
    if (found == sources.end())
        found = sources.insert(base, loadSource(base));
    return *found;
}

// The source of an image about to be shown; a missing one is reported the first time.
std::optional<Source> sourceToShow(const QString& base) {
    static QSet<QString> reported;
    const auto found = source(base);
    if (!found && !reported.contains(base)) {
        reported.insert(base);
        qWarning("ImageNamed: no image named \"%s\"; showing a stand-in", qUtf8Printable(base));
    }
    return found;
}

qreal ratioOrScreen(qreal devicePixelRatio) {
    if (devicePixelRatio > 0)
        return devicePixelRatio;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

void drawStandIn(QPainter& painter, const QSizeF& size) {
    const QRectF box(QPointF(0.5, 0.5), size - QSizeF(1, 1));
    // Grey with a magenta cross: loud on purpose, and drawn nowhere else.
    painter.fillRect(QRectF(QPointF(), size), QColor(189, 189, 189));
    painter.setPen(QPen(QColor(255, 0, 255), 1));
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void drawSource(QPainter& painter, const Source& source, const QSizeF& size) {
    QSvgRenderer(source.path).render(&painter, QRectF(QPointF(), size));
}

// One axis of a stretchable image: kept start, stretched middle, kept end (points). UIKit's
// rule: the single line after the cap stretches; without a cap the whole length does.
struct Slices {
    qreal start;
    qreal middle;
    qreal end;
};

Slices sourceSlices(int length, int cap) {
    if (cap <= 0 || cap >= length)
        return {0, qreal(length), 0};
    return {qreal(cap), 1, qreal(length - cap - 1)};
}

// The same axis on the target; caps that do not fit shrink in proportion.
Slices targetSlices(const Slices& source, int length) {
    const qreal caps = source.start + source.end;
    if (caps > length) {
        const qreal shrink = caps > 0 ? length / caps : 0;
        return {source.start * shrink, 0, source.end * shrink};
    }
    return {source.start, length - caps, source.end};
}

// The three pieces of one axis: where each lies in the image and on the target.
struct Piece {
    qreal from;
    qreal fromLength;
    qreal to;
    qreal toLength;
};

std::array<Piece, 3> pieces(int ownLength, int cap, int targetLength) {
    const Slices from = sourceSlices(ownLength, cap);
    const Slices to = targetSlices(from, targetLength);
    return {{{0, from.start, 0, to.start},
             {from.start, from.middle, to.start, to.middle},
             {from.start + from.middle, from.end, to.start + to.middle, to.end}}};
}

} // namespace

bool ImageNamed::exists(const QString& name) {
    if (name.isEmpty())
        return false;
    return source(baseName(name)).has_value();
}

QSize ImageNamed::size(const QString& name) {
    if (name.isEmpty())
        return {};
    const auto found = sourceToShow(baseName(name));
    return found ? found->size : kStandInSize;
}

QPixmap ImageNamed::pixmap(const QString& name, qreal devicePixelRatio) {
    return pixmap(name, size(name), devicePixelRatio);
}

QPixmap ImageNamed::pixmap(const QString& name, const QSize& size, qreal devicePixelRatio) {
    if (name.isEmpty() || size.isEmpty())
        return {};
    const QString base = baseName(name);
    const qreal ratio = ratioOrScreen(devicePixelRatio);
    const QString key = QStringLiteral("ImageNamed/%1/%2x%3@%4")
                            .arg(base).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap made;
    if (QPixmapCache::find(key, &made))
        return made;

    made = QPixmap(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    made.setDevicePixelRatio(ratio);
    made.fill(Qt::transparent);
    {
        QPainter painter(&made);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const auto found = sourceToShow(base))
            drawSource(painter, *found, size);
        else
            drawStandIn(painter, size);
    }
    QPixmapCache::insert(key, made);
    return made;
}

QIcon ImageNamed::icon(const QString& name) {
    if (name.isEmpty())
        return {};
    QIcon icon;
    icon.addPixmap(pixmap(name, 1.0));
    icon.addPixmap(pixmap(name, 2.0));
    return icon;
}

void ImageNamed::drawStretchable(QPainter& painter, const QRect& target, const QString& name,
                                 int leftCap, int topCap) {
    if (name.isEmpty() || target.isEmpty())
        return;
    if (!sourceToShow(baseName(name))) {
        painter.save();
        painter.translate(target.topLeft());
        drawStandIn(painter, target.size());
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QPixmap image = pixmap(name, ratio);
    const QSize own = size(name);
    for (const Piece& y : pieces(own.height(), topCap, target.height())) {
        for (const Piece& x : pieces(own.width(), leftCap, target.width())) {
            if (x.fromLength <= 0 || y.fromLength <= 0 || x.toLength <= 0 || y.toLength <= 0)
                continue;
            painter.drawPixmap(QRectF(target.x() + x.to, target.y() + y.to, x.toLength, y.toLength), image,
                               QRectF(x.from * ratio, y.from * ratio, x.fromLength * ratio, y.fromLength * ratio));
        }
    }
}

QPixmap ImageNamed::stretchable(const QString& name, const QSize& size, int leftCap, int topCap,
                                qreal devicePixelRatio) {
    if (name.isEmpty() || size.isEmpty())
        return {};
    const qreal ratio = ratioOrScreen(devicePixelRatio);
    QPixmap made(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    made.setDevicePixelRatio(ratio);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    drawStretchable(painter, QRect(QPoint(), size), name, leftCap, topCap);
    return made;
}
