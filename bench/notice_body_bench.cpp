// Time from handing a notice body to the web view until its first screen is painted, for the
// hostile bodies the bounds catch and for the heaviest body they still let through, each
// beside a plain body of the same length shown the same way.

#include "platform/services/HtmlBounds.h"
#include "platform/services/WebView.h"
#include "support/BenchFigure.h"
#include "support/RunUntil.h"

#include <QApplication>
#include <QString>

namespace {

QString nested(const QString& open, const QString& close, int times) {
    return open.repeated(times) + "字" + close.repeated(times);
}

// Tables three deep holding as many cells as the bounds allow: the heaviest layout that is
// still given to the rich-text view.
QString heaviestWithinBounds() {
    const int perTable = HtmlBounds::kMaxCells / 3;
    const QString cells =
        QString("<tr>" + QString("<td>价格</td>").repeated(10) + "</tr>").repeated(perTable / 10);
    return "<table><tr><td><table><tr><td><table>" + cells + "</table></td></tr>" + cells +
           "</table></td></tr>" + cells + "</table>";
}

// The size of the notice screen's body.
constexpr int kWidth = 310;
constexpr int kHeight = 428;

void showBody(const QString& html) {
    WebView view(QRectF(0, 0, kWidth, kHeight));
    bool done = false;
    QObject::connect(&view, &WebView::didFinishLoad, [&done] { done = true; });
    view.loadHTMLString(html);
    if (view.isLoading()) {
        runUntil(done);
    }
    view.grab();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    struct Body {
        std::string name;
        QString html;
        double goal;
    };
    // A hostile body shows as plain text, no slower than a plain body. Cells are measured
    // several times over, so the heaviest tables let through cost about ten times plain text of
    // the same length: some 140 ms on a loaded machine, far from the second a reader waits.
    const std::vector<Body> bodies{
        {"notice_20_nested_tables", nested("<table><tr><td>", "</td></tr></table>", 20), 3.0},
        {"notice_20000_nested_lists", nested("<ul><li>", "</li></ul>", 20000), 3.0},
        {"notice_3mb_body", QString("<p>新车到店，欢迎试驾。</p>").repeated(3 * 1024 * 1024 / 17), 3.0},
        {"notice_heaviest_within_bounds", heaviestWithinBounds(), 15.0},
    };
    std::vector<BenchFigure> figures;
    for (const Body& body : bodies) {
        const QString html = body.html;
        const QString plain =
            QString("新车到店，欢迎试驾。\n").repeated(html.size() / 11 + 1).left(html.size());
        figures.push_back({body.name, [html] { showBody(html); }, [plain] { showBody(plain); }, body.goal});
    }
    return runBenchFigures(argc, argv, figures);
}
