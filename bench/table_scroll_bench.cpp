// Scrolling a long table costs what scrolling a short one does: only the rows on screen have
// cell widgets. Each frame moves the content and paints the table.

#include "platform/ui/Animator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/SubtitleRows.h"
#include "support/TableScroll.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr int kFrames = 3000;

struct Run {
    double microsecondsPerFrame;
    int cellWidgets;
};

// reloadData, then kFrames frames from the top towards the bottom (turning back at the ends).
Run scroll(int rowCount) {
    Window window;
    auto* table = new TableView(TableView::Style::Plain, QRectF(0, 64, 320, 504));
    window.addSubview(table);
    SubtitleRows rows(rowCount);
    table->setDataSource(&rows);
    window.makeKeyAndVisible();
    table->reloadData();
    const double perFrame = scrollFrames(table, kFrames);
    return Run{perFrame, int(table->findChildren<TableViewCell*>().size())};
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
