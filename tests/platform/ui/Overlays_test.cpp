#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ThemedAlertView.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/Finger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Overlays : public testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }

    void tapButton(ChoiceOverlay* overlay, int index) {
        overlay->layoutIfNeeded();
        Button* button = overlay->buttonAtIndex(index);
        ASSERT_NE(button, nullptr);
        Finger::tap(&window, button->convertRect(button->bounds(), nullptr).center());
    }

    Window window;
};

} // namespace

TEST_F(Overlays, AnAlertReportsTheTappedButtonByIndexAndGoes) {
    for (int tapped : {0, 1}) {
        auto* alert = new AlertView(QStringLiteral("事件通知"), QStringLiteral("张三 回访"), QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
        QSignalSpy clicked(alert, &ChoiceOverlay::clickedButtonAtIndex);
        QSignalSpy dismissed(alert, &ChoiceOverlay::didDismissWithButtonIndex);
        alert->show();
        EXPECT_EQ(window.overlays(), QList<View*>({alert}));
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));

        tapButton(alert, tapped);
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.first().first().toInt(), tapped);
        EXPECT_EQ(dismissed.first().first().toInt(), tapped);
        EXPECT_TRUE(window.overlays().isEmpty() || window.overlays().first()->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Overlays, AnAlertChecksTheIndexesItIsGiven) {
    auto* alert = new AlertView(QStringLiteral("上传日志"), QString(), QString(),
                                {QStringLiteral("确定"), QStringLiteral("取消")});
    QSignalSpy dismissed(alert, &ChoiceOverlay::didDismissWithButtonIndex);
    alert->show();
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
    EXPECT_EQ(alert->buttonTitleAtIndex(2), QString());
    EXPECT_EQ(alert->buttonAtIndex(-1), nullptr);

    alert->dismissWithClickedButtonIndex(7, false);
    EXPECT_EQ(dismissed.first().first().toInt(), -1);
}

TEST_F(Overlays, AnActionSheetNumbersDestructiveThenOthersThenCancel) {
    const QStringList titles = {QStringLiteral("删除"), QStringLiteral("转发"), QStringLiteral("编辑"),
                                QStringLiteral("取消")};
    for (int tapped = 0; tapped < titles.size(); ++tapped) {
        auto* sheet = new ActionSheet(QStringLiteral("操作"), QStringLiteral("取消"), QStringLiteral("删除"),
                                      {QStringLiteral("转发"), QStringLiteral("编辑")});
        QSignalSpy clicked(sheet, &ChoiceOverlay::clickedButtonAtIndex);
        sheet->showInView(&window);
        EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
        EXPECT_EQ(sheet->cancelButtonIndex(), 3);
        EXPECT_EQ(sheet->buttonTitleAtIndex(tapped), titles.at(tapped));

        tapButton(sheet, tapped);
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.first().first().toInt(), tapped);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Overlays, AThemedAlertColoursEveryButtonAndReportsLikeAnAlert) {
    const QColor theme(235, 97, 0);
    auto* alert =
        new ThemedAlertView(theme, QStringLiteral("温馨提示"), QStringLiteral("确定恢复为默认状态?"),
                            QStringLiteral("取消"), {QStringLiteral("确定")});
    QSignalSpy clicked(alert, &ChoiceOverlay::clickedButtonAtIndex);
    alert->show();
    for (int index : {0, 1}) {
        EXPECT_EQ(alert->buttonAtIndex(index)->titleColorForState(Control::Normal), theme) << index;
    }
    tapButton(alert, 1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toInt(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
