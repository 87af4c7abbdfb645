#pragma once

#include "calculator/CalculatorFixture.h"
#include "calculator/CalculatorsViewController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QLocale>

// The calculator screen as the "我的" page opens it: made with the origin code 1, its full-
// payment tab pressed, pushed onto a stack with the main stack's bar in the key window. June,
// and an English locale for the grouping of amounts.
class CalculatorScreenFixture : public testing::Test {
protected:
    void SetUp() override {
        fixMonth(6);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        screen = new CalculatorsViewController(1);
        screen->pressFullAmountBtn();
        stack = new NavigationController(new ViewController);
        // The bar of the app's main stack, which the calculator is pushed onto.
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
        stack->pushViewController(screen, false);
        settle();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Lets the posted table reloads run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget* root() { return &window; }
    bool shows(const QString& text) { return Ui::shows(root(), text); }
    bool press(const QString& text) {
        const bool pressed = Ui::press(root(), text);
        settle();
        return pressed;
    }

    // The shown tab's field of a tag.
    TextField* field(int tag) {
        for (TextField* candidate : screen->curTableView()->findChildren<TextField*>()) {
            if (candidate->tag() == tag && candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Types the price into its field and presses "计算" straight away, the field still editing.
    void countPrice(const QString& price) {
        TextField* priceField = field(1);
        ASSERT_NE(priceField, nullptr);
        Ui::typeInto(priceField, price);
        ASSERT_TRUE(press(QStringLiteral("计算")));
    }

    bool hasClearButton() { return screen->navigationItem()->rightBarButtonItem() != nullptr; }

    AlertView* alert() { return window.findChild<AlertView*>(); }

    Window window;
    NavigationController* stack = nullptr;
    CalculatorsViewController* screen = nullptr;
};
