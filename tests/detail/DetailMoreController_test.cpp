/*
 * Drives the menu through its table as a user would and compares what its delegate is told. A type
 * given to the constructor selects the rows; show() puts the menu on screen, tapRow() taps the
 * middle of a row, and the Recorder keeps the name of the operation that arrives. The delegate is
 * set after the menu is shown and before the first tap.
 */
#include "detail/DetailMoreController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"

#include <gtest/gtest.h>

// The "more" menu alone: its rows by type and the one operation each row sends.

namespace {

// Names are appended rather than counted, so a wrong operation, a second one or a missing one all
// change the list.
struct Recorder : DetailMoreDelegate {
    void pressAddNotify() override { calls.append("pressAddNotify"); }
    void pressVertifyCarCode() override { calls.append("pressVertifyCarCode"); }
    void pressUploadBill() override { calls.append("pressUploadBill"); }
    void pressForward() override { calls.append("pressForward"); }
    void pressDeleteCustomer() override { calls.append("pressDeleteCustomer"); }
    QStringList calls;
};

class MoreMenu : public testing::Test {
protected:
    // Every call makes a new menu the window's root, in place of the one before. The layout pass
    // follows the new frame, so the rows are in place for the tap.
    DetailMoreController* show(unsigned type, double height) {
        auto* menu = new DetailMoreController(type);
        window.setRootViewController(menu);
        window.makeKeyAndVisible();
        menu->view()->setFrame(QRectF(0, 0, 160, height));
        window.layoutIfNeeded();
        return menu;
    }

    void tapRow(DetailMoreController* menu, int row) {
        // The row's rectangle is in the coordinates of the scrolled content; subtracting the
        // content offset gives the point within the visible table.
        const QRectF rect = menu->tableView()->rectForRowAtIndexPath(IndexPath::forRow(row, 0));
        Finger::tap(menu->tableView(), rect.center() - menu->tableView()->contentOffset());
    }

    Window window;
};

TEST_F(MoreMenu, EachRowSendsExactlyItsOneOperation) {
    // The types differ in more than length: row 1 verifies the car code for type 1 but uploads the
    // bill for type 2. An operation must therefore follow the row's meaning and not its position.
    const struct {
        unsigned type;
        QStringList names;
        QStringList icons;
        QStringList operations;
    } cases[] = {
        {1,
         {"添加提醒", "验证购车码", "上传车架号", "转发客户", "删除客户"},
         {"icon-remind", "icon-card", "icon-upload", "icon-forward", "icon-delete"},
         {"pressAddNotify", "pressVertifyCarCode", "pressUploadBill", "pressForward", "pressDeleteCustomer"}},
        {2,
         {"添加提醒", "上传车架号", "验证购车码"},
         {"icon-remind", "icon-upload", "icon-card"},
         {"pressAddNotify", "pressUploadBill", "pressVertifyCarCode"}},
    };
    for (const auto& c : cases) {
        // The menu is exactly as high as its rows, 5 * 45 = 225 for type 1, so all of them are
        // visible and cellForRowAtIndexPath has a cell to return.
        DetailMoreController* menu = show(c.type, c.names.size() * DetailMoreController::kRowHeight);
        Recorder recorder;
        menu->setDelegate(&recorder);
        ASSERT_EQ(menu->tableView()->numberOfRowsInSection(0), c.names.size());
        for (int row = 0; row < c.names.size(); ++row) {
            EXPECT_EQ(menu->data().at(row).name, c.names.at(row));
            EXPECT_EQ(menu->data().at(row).pic, c.icons.at(row));
            EXPECT_TRUE(menu->data().at(row).id.isEmpty());
            auto* cell = menu->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->textLabel()->text(), c.names.at(row));
            EXPECT_EQ(menu->tableView()->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).height(), 45);
            // Emptied before each tap, so the list afterwards holds what this one row sent.
            recorder.calls.clear();
            tapRow(menu, row);
            EXPECT_EQ(recorder.calls, QStringList{c.operations.at(row)}) << c.type << " row " << row;
        }
        EXPECT_FALSE(menu->tableView()->isScrollEnabled());
    }
}

TEST_F(MoreMenu, WithoutADelegateOrOfAnUnknownTypeNothingHappens) {
    DetailMoreController* menu = show(1, 225);
    // No delegate is set here, and the tap has to pass without effect; the menu still has its five
    // rows.
    tapRow(menu, 0);
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 5);

    DetailMoreController* unknown = show(3, 100);
    EXPECT_EQ(unknown->tableView()->numberOfRowsInSection(0), 0);
}

} // namespace
