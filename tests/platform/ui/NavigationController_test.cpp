#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"
#include "support/TestPage.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>


TEST(NavigationController, TheBarShowsTheTopPageAndItsWayBack) {
    Window window;
    auto* stack = new NavigationController(new TestPage(QStringLiteral("客户")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    NavigationBar* bar = stack->navigationBar();
    EXPECT_EQ(bar->frame(), QRectF(0, 20, 320, 44));
    EXPECT_EQ(stack->topViewController()->view()->frame(), QRectF(0, 64, 320, 568 - 64));
    EXPECT_EQ(static_cast<Label*>(bar->titleView())->text(), QStringLiteral("客户"));
    EXPECT_EQ(bar->leftView(), nullptr);

    stack->pushViewController(new TestPage(QStringLiteral("详情")), true);
    EXPECT_EQ(static_cast<Label*>(bar->titleView())->text(), QStringLiteral("详情"));
    ASSERT_EQ(bar->leftView(), bar->backButton());
    EXPECT_EQ(bar->backButton()->currentTitle(), QStringLiteral("客户"));

    bar->layoutIfNeeded();
    Finger::tap(bar->backButton());
    EXPECT_EQ(stack->viewControllers().size(), 1);

    auto* custom = new TestPage(QStringLiteral("编辑"));
    auto* item = new BarButtonItem(QStringLiteral("保存"));
    custom->navigationItem()->setRightBarButtonItem(item);
    custom->navigationItem()->setLeftBarButtonItem(new BarButtonItem(QStringLiteral("取消")));
    stack->pushViewController(custom, false);
    EXPECT_NE(bar->leftView(), bar->backButton()) << "a left item of the page's own replaces the back button";
    EXPECT_EQ(bar->rightView(), item->view());
}

TEST(NavigationController, APagePushedAgainAfterItsPopIsNotDeletedUnderTheStack) {
    Window window;
    auto* stack = new NavigationController(new TestPage(QStringLiteral("root")));
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    QPointer<TestPage> page = new TestPage(QStringLiteral("page"));
    stack->pushViewController(page, false);
    stack->popViewControllerAnimated(false);
    // The stack's release of the popped page has come as far as its deletion being posted.
    page->deleteLater();
    stack->pushViewController(page, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(stack->topViewController(), page.data());
}

TEST(NavigationController, APageThatHidesTheBottomBarHidesTheTabBarWhileOnTop) {
    Window window;
    auto* tabs = new TabBarController;
    auto* stack = new NavigationController(new TestPage(QStringLiteral("root")));
    tabs->setViewControllers({stack, new TestPage(QStringLiteral("other"))});
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();

    auto* hiding = new TestPage(QStringLiteral("hiding"));
    hiding->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(hiding, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_EQ(stack->view()->frame().height(), 568);

    stack->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_EQ(stack->view()->frame().height(), 568 - 49);
}

TEST(TabBarController, TapsAndIndexesSelectTabsWithinBounds) {
    Window window;
    QStringList log;
    auto* tabs = new TabBarController;
    tabs->setViewControllers({new TestPage(QStringLiteral("one"), &log), new TestPage(QStringLiteral("two"), &log)});
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    tabs->tabBar()->layoutIfNeeded();

    struct ItemLog : TabBarDelegate {
        QList<TabBarItem*> tapped;
        void tabBar(TabBar*, TabBarItem* item) override { tapped.append(item); }
    } items;
    tabs->tabBar()->setDelegate(&items);

    log.clear();
    Finger::tap(tabs->tabBar()->buttons().at(1));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(log, QStringList({"one willDisappear", "two willAppear", "one didDisappear", "two didAppear"}));
    EXPECT_EQ(items.tapped, QList<TabBarItem*>{tabs->viewControllers().at(1)->tabBarItem()});
    tabs->tabBar()->setDelegate(nullptr);

    for (int index : {2, -1, 99}) {
        tabs->setSelectedIndex(index);
        EXPECT_EQ(tabs->selectedIndex(), 1);
    }
    TestPage stranger(QStringLiteral("stranger"));
    tabs->setSelectedViewController(&stranger);
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST(ViewController, PresentsAndDismissesOverTheWholeWindow) {
    Window window;
    QStringList log;
    auto* root = new TestPage(QStringLiteral("root"), &log);
    window.setRootViewController(root);
    window.makeKeyAndVisible();

    log.clear();
    auto* sheet = new TestPage(QStringLiteral("sheet"), &log);
    bool presented = false;
    root->presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->view()->frame(), window.bounds());
    EXPECT_EQ(log, QStringList({"sheet willAppear", "root willDisappear", "sheet didAppear", "root didDisappear"}));

    log.clear();
    bool dismissed = false;
    QPointer<TestPage> watched = sheet;
    sheet->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_EQ(log, QStringList({"sheet willDisappear", "root willAppear", "sheet didDisappear", "root didAppear"}));
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "a dismissed screen nobody took is released";
}
