/*
 * Drives a segmented control through simulated finger taps and direct calls, then compares the
 * selected index with the number of valueChanged signals. Taps go to the window and have to reach
 * the control by position, so the control is added and shown first.
 */
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(SegmentedControl, ATapSelectsTheSegmentUnderTheFinger) {
    Window window;
    auto* control = new SegmentedControl({"最近联系", "等级排序", "通讯录"}, QRectF(10, 100, 300, 30));
    window.addSubview(control);
    window.makeKeyAndVisible();
    QSignalSpy changed(control, &Control::valueChanged);

    // Split evenly, 300 points give three segments of 100, so 250 points in lies in the third,
    // index 2.
    Finger::tap(&window, QPointF(10 + 250, 115));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    EXPECT_EQ(changed.count(), 1);

    Finger::tap(&window, QPointF(10 + 250, 115));
    EXPECT_EQ(changed.count(), 1) << "the selected segment again changes nothing";

    control->setSelectedSegmentIndex(0);
    EXPECT_EQ(changed.count(), 1) << "selecting in code is no user change";
}

TEST(SegmentedControl, IndexesOutsideTheSegmentsChangeNothing) {
    SegmentedControl control({"a", "b"});
    control.setSelectedSegmentIndex(1);
    // 2 is the first index past the two segments. NoSegment, tried below, is the accepted way to
    // clear the selection.
    for (int index : {2, -2, 100}) {
        control.setSelectedSegmentIndex(index);
        EXPECT_EQ(control.selectedSegmentIndex(), 1) << index;
    }
    control.setTitleForSegment(QStringLiteral("x"), 5);
    EXPECT_EQ(control.titleForSegment(5), QString());
    control.setSelectedSegmentIndex(SegmentedControl::NoSegment);
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::NoSegment);
}

TEST(SegmentedControl, ADisabledSegmentIgnoresTapsUntilEnabledAgain) {
    Window window;
    auto* control = new SegmentedControl({"待联系", "我的客户"}, QRectF(10, 100, 200, 30));
    control->setSelectedSegmentIndex(0);
    control->setEnabledForSegment(false, 1);
    window.addSubview(control);
    window.makeKeyAndVisible();
    QSignalSpy changed(control, &Control::valueChanged);

    // 150 points into a 200-point control lands in the second segment, the disabled one.
    Finger::tap(&window, QPointF(10 + 150, 115));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(control->isEnabledForSegment(1));

    control->setEnabledForSegment(true, 1);
    Finger::tap(&window, QPointF(10 + 150, 115));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(control->isEnabledForSegment(7)) << "no segment there";
}
