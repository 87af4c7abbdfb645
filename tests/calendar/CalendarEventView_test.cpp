/*
 * Checks how a reminder row shares its width between the customer's name and the box with the
 * event text. Each test builds a row 320 points wide and compares the label frames with each other
 * and with the row's bounds. Short texts must fit whole, while a long one may be cut only in
 * drawing.
 */
#include "calendar/CalendarEventView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/ScreenShots.h"

#include <QFontMetricsF>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The caller gets a raw pointer: one test adds the view to a window, the other holds it in a
// unique_ptr.
CalendarEventView* row(const QString& shown) {
    CalendarEventData data;
    data.name = QStringLiteral("钱九");
    data.time = QStringLiteral("2015-06-30 15:37");
    data.event_self_define = shown;
    return new CalendarEventView(data, 320);
}

// The box of a day's reminder holds its whole event text when the row has room for it, next
// to the customer's name, never over it; only a text wider than the room is cut.
TEST(CalendarEventViewTest, TheEventBoxFitsItsText) {
    const QStringList texts = {QStringLiteral("联系"), QStringLiteral("试驾"), QStringLiteral("带上合同"),
                               QStringLiteral("带上合同和身份证"), QStringLiteral("Test drive")};
    Window window;
    window.makeKeyAndVisible();
    for (int at = 0; at < texts.size(); ++at) {
        CalendarEventView* view = row(texts.at(at));
        // Rows are stacked 50 points apart from 64 down, so the screenshot shows all five without
        // overlap.
        view->setFrame(QRectF(0, 64 + 50 * at, 320, 50));
        window.addSubview(view);
        const QRectF box = view->rightlabel()->frame();
        // Measured with the label's own font, so the check holds whichever font the platform
        // supplies. The box must leave 4 points beyond the text.
        const double textWidth = QFontMetricsF(view->rightlabel()->font()).horizontalAdvance(texts.at(at));
        EXPECT_GE(box.width(), textWidth + 4) << texts.at(at).toStdString();
        EXPECT_LE(view->middleLabel()->frame().right(), box.left()) << texts.at(at).toStdString();
        EXPECT_LE(box.right(), view->bounds().right()) << texts.at(at).toStdString();
    }
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("calendar-event-boxes")).isEmpty());
}

TEST(CalendarEventViewTest, ALongTextKeepsTheNameInViewAndTheBoxInTheRow) {
    CalendarEventView* view = row(QStringLiteral("下午三点带上合同和身份证到店签约提车"));
    std::unique_ptr<CalendarEventView> owned(view);
    const QRectF box = view->rightlabel()->frame();
    // At least 60 points stay with the name however long the event text is, so the box has to give
    // way.
    EXPECT_GE(view->middleLabel()->frame().width(), 60) << "the name keeps its room";
    EXPECT_LE(view->middleLabel()->frame().right(), box.left());
    EXPECT_LE(box.right(), view->bounds().right());
    EXPECT_EQ(view->rightlabel()->text(), QStringLiteral("下午三点带上合同和身份证到店签约提车"))
        << "the label keeps the whole text and cuts only what it draws";
}

} // namespace
