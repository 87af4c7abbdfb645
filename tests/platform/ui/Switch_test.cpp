/*
 * Taps a switch and sets it from code, comparing its state with the count of valueChanged signals.
 * The spy is attached before the first tap and its count runs on through the test, so each check
 * builds on the steps before it.
 */
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(Switch, ATapFlipsItAndReportsTheChangeButCodeDoesNot) {
    Window window;
    auto* toggle = new Switch(QPointF(100, 100));
    window.addSubview(toggle);
    window.makeKeyAndVisible();
    EXPECT_EQ(toggle->frame(), QRectF(100, 100, Switch::Width, Switch::Height));
    QSignalSpy changed(toggle, &Control::valueChanged);

    // The point lies 20 right and 15 below the switch's corner.
    Finger::tap(&window, QPointF(120, 115));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changed.count(), 1);
    Finger::tap(&window, QPointF(120, 115));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changed.count(), 2);

    toggle->setOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changed.count(), 2) << "setting it in code is no user change";

    toggle->setEnabled(false);
    Finger::tap(&window, QPointF(120, 115));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changed.count(), 2) << "a disabled switch ignores taps";
}
