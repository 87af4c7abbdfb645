#include "support/TableScroll.h"

#include "platform/ui/TableView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kRowHeight = 44;
constexpr double kStep = 3 * kRowHeight + 7; // points per frame; not a whole number of rows

} // namespace

double scrollFrames(TableView* table, int frames) {
    QImage frame(table->size(), QImage::Format_ARGB32_Premultiplied);
    const double end = table->maximumContentOffset().y();
    double y = 0;
    double direction = 1;
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < frames; ++index) {
        y += direction * kStep;
        if (y > end || y < 0) {
            direction = -direction;
            y = std::clamp(y, 0.0, end);
        }
        table->setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        QPainter painter(&frame);
        table->render(&painter);
    }
    return double(clock.nsecsElapsed()) / 1000.0 / frames;
}
