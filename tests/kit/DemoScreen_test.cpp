/*
 * Builds a navigation stack around a list of made-up customers and saves pictures of it with a
 * refresh running, under an alert and under an action sheet. The list supplies its rows through
 * the table's callbacks and computes their texts from the row number, so the first name can be
 * checked against a fixed one. Layout is forced once the window is visible, and again after the
 * refresh starts, because the labels and cells are read straight away.
 */
#include "platform/foundation/Clock.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/CommonControl.h"
#include "kit/base/KQTableViewCell.h"
#include "kit/base/TableControllerEx.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A customer list of generated rows, as the list screens of the app are built on the base.
class DemoCustomers : public TableControllerEx {
public:
    View* createTitleView() override { return CommonControl().createTitleViewWithName(QStringLiteral("我的客户")); }

    // 200 rows of 60 points make 12000 points, far more than a phone screen shows, so scrolling
    // gives the table cells to reuse.
    int numberOfRowsInSection(TableView*, int) override { return 200; }
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 60; }
    // What is the same for all rows is set when a cell is created. Both texts are set on every
    // call, because a reused cell still carries those of another row.
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override {
        // The cast holds because the cells created under this identifier are KQTableViewCell
        // objects; another class under the same identifier would break it.
        auto* cell = static_cast<KQTableViewCell*>(table->dequeueReusableCellWithIdentifier(QStringLiteral("customer")));
        if (!cell) {
            cell = new KQTableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("customer"));
            cell->detailTextLabel()->setTextColor(QColor(132, 132, 132));
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        // The remainders taken below, 10, 12, 4 and 3, are the lengths of these lists. A list that
        // shrinks needs a smaller remainder too, or at() runs past its end.
        static const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴"};
        static const QStringList givenNames = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "艳", "勇", "军", "杰", "涛"};
        static const QStringList levels = {"H级", "A级", "B级", "C级"};
        static const QStringList cars = {"星岚 1.6L 自动舒适版", "远拓 2.0T 豪华版", "云驰 1.5T 精英版"};
        const int row = path.row;
        // Rows divisible by 3 get a second given name: row 0 gives 王伟伟, row 1 gives 李艳 and row 3
        // gives 刘军敏.
        cell->textLabel()->setText(surnames.at(row % 10) + givenNames.at((row * 7) % 12) +
                                   (row % 3 == 0 ? givenNames.at((row * 5) % 12) : QString()));
        // Row 1 gives the digits 10000000 + 7919 = 10007919. The last row, 199, adds 1575881, so
        // the sum keeps to eight digits and the remainder by 90000000 changes nothing.
        cell->detailTextLabel()->setText(QStringLiteral("%1 · %2 · 138%3")
                                             .arg(levels.at(row % 4), cars.at(row % 3))
                                             .arg(10000000 + row * 7919 % 90000000, 8, 10, QLatin1Char('0')));
        return cell;
    }

protected:
    void viewDidLoad() override {
        TableControllerEx::viewDidLoad();
        initNavigationBarButtonItem();
    }
    // The base class is not called, so whatever it does on appearing is left out for this list.
    void viewWillAppear(bool) override {}
};

} // namespace

TEST(DemoScreen, ANavigationStackWithARefreshingListLooksLikeAPhoneApp) {
    Window window;
    auto* list = new DemoCustomers;
    auto* stack = new BaseNavigationController(list);
    stack->navigationBar()->setBarTintColor(QColor(61, 74, 97));
    // The navigation bar is dark, so the status bar takes light content to stay readable.
    window.statusBar()->setStyle(StatusBar::Style::LightContent);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();

    // The date lies 300 seconds before the clock's present time, which the header words as 5
    // minutes.
    list->tableView()->setLastRefreshDate(Clock::now().addSecs(-5 * 60));
    list->tableView()->setRefreshing(true);
    window.layoutIfNeeded();

    EXPECT_EQ(list->tableView()->refreshHeaderView()->statusLabel()->text(), QStringLiteral("加载中..."));
    EXPECT_EQ(list->tableView()->refreshHeaderView()->lastUpdatedLabel()->text(), QStringLiteral("更新 5 分钟之前"));
    EXPECT_EQ(list->tableView()->visibleCells().first()->textLabel()->text(), QStringLiteral("王伟伟"));

    const QString path = ScreenShots::save(&window, QStringLiteral("demo_refreshing_list"));
    ASSERT_FALSE(path.isEmpty());
    // A path alone does not prove that anything was written, so the size of the file is checked
    // too.
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST(DemoScreen, AlertsAndSheetsLieOverTheScreen) {
    Window window;
    window.statusBar()->setStyle(StatusBar::Style::LightContent);
    auto* stack = new BaseNavigationController(new DemoCustomers);
    stack->navigationBar()->setBarTintColor(QColor(61, 74, 97));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();

    auto* alert = new AlertView(QStringLiteral("上传日志"),
                                QStringLiteral("操作日志上传仅用于排查客户端的问题，上传可能需要几分钟。"),
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("demo_alert")).isEmpty());
    // The alert has to go before the sheet appears, or it would be in the sheet's picture as well.
    alert->dismissWithClickedButtonIndex(0, false);

    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QStringLiteral("删除"), {QStringLiteral("转发")});
    sheet->showInView(stack->view());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("demo_action_sheet")).isEmpty());
}
