// Scrolling a long table costs what scrolling a short one does: only the rows on screen have
// cell widgets. Each frame moves the content and paints the table.

#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

constexpr double kRowHeight = 44;
constexpr double kStep = 3 * kRowHeight + 7; // points per frame; not a whole number of rows
constexpr int kFrames = 3000;

class Rows : public TableViewDataSource {
public:
    explicit Rows(int count) : count_(count) {}
    int numberOfRowsInSection(TableView*, int) override { return count_; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override {
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
        }
        cell->textLabel()->setText(QStringLiteral("客户 %1").arg(path.row));
        cell->detailTextLabel()->setText(QStringLiteral("H级 · 138%1").arg(path.row, 8, 10, QLatin1Char('0')));
        return cell;
    }

private:
    int count_;
};

struct Run {
    double microsecondsPerFrame;
    int cellWidgets;
};

// reloadData, then kFrames frames from the top towards the bottom (turning back at the ends).
Run scroll(int rowCount) {
    Window window;
    auto* table = new TableView(TableView::Style::Plain, QRectF(0, 64, 320, 504));
    window.addSubview(table);
    Rows rows(rowCount);
    table->setDataSource(&rows);
    window.makeKeyAndVisible();
    QImage frame(table->size(), QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer clock;
    clock.start();
    table->reloadData();
    const double end = table->maximumContentOffset().y();
    double y = 0;
    double direction = 1;
    for (int index = 0; index < kFrames; ++index) {
        y += direction * kStep;
        if (y > end || y < 0) {
            direction = -direction;
            y = std::clamp(y, 0.0, end);
        }
        table->setContentOffset(QPointF(0, y));
        QPainter painter(&frame);
        table->render(&painter);
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1000.0;
    return Run{elapsed / kFrames, int(table->findChildren<TableViewCell*>().size())};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Animator::setInstant(true);
    scroll(20); // warm up fonts and caches
    const Run small = scroll(20);
    const Run large = scroll(20000);
    std::printf("bench table_scroll_20000_rows: %.1f us/frame, reference %.1f us/frame, ratio %.2f (goal 2)\n",
                large.microsecondsPerFrame, small.microsecondsPerFrame,
                large.microsecondsPerFrame / small.microsecondsPerFrame);
    std::printf("bench table_scroll_20000_rows_cells: %d cells, reference %d cells, ratio %.2f (goal 2)\n",
                large.cellWidgets, small.cellWidgets, double(large.cellWidgets) / small.cellWidgets);
    return 0;
}
