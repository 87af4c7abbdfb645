/*
 * Checks the layout and behaviour of a panel of radio choices, which is given its texts first and
 * then told to build itself. One test taps choices in a window and leaves by each button in turn;
 * the other builds panels of several sizes without a window to fix where the buttons and the
 * bottom edge go.
 */
#include "app/TitledScreen.h"
#include "kit/widgets/RadioButton.h"
#include "kit/widgets/RadioPannel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const QStringList kLevels = {QStringLiteral("H级 (7天内)"), QStringLiteral("A级 (15天内)"),
                             QStringLiteral("B级 (30天内)"), QStringLiteral("C级 (90天内)"),
                             QStringLiteral("N级 (未定)")};

QList<bool> checkedOf(const RadioPannel& panel) {
    QList<bool> checked;
    for (const RadioButton* radio : panel.radioArray()) {
        checked.append(radio->isSelected());
    }
    return checked;
}

} // namespace

TEST(RadioPannelTest, ChoicesTwoToARowOneChosenAtATimeAndEitherButtonTakesThePanelAway) {
    Window window;
    auto* screen = new TitledScreen(QStringLiteral("客户级别"));
    window.setRootViewController(screen);
    window.makeKeyAndVisible();

    for (const QString& leave : {QStringLiteral("确定"), QStringLiteral("取消")}) {
        SCOPED_TRACE(leave.toStdString());
        // A QPointer turns null when its object is deleted, which is how the end of the loop can
        // tell that the panel is gone.
        QPointer<RadioPannel> panel = new RadioPannel;
        panel->setDataArray(kLevels);
        panel->initPageView();
        screen->view()->addSubview(panel);
        window.layoutIfNeeded();

        EXPECT_EQ(panel->frame(), QRectF(10, 140, 300, 320));
        ASSERT_EQ(panel->radioArray().size(), 5);
        for (int i = 0; i < 5; ++i) {
            // Whole-number division gives the row and the remainder gives the column: choice 3 is
            // in row 1, column 1, so its button is at (160, 65) and its label at (185, 65).
            const double top = 40 + (i / 2) * 25;
            EXPECT_EQ(panel->radioArray().at(i)->frame(), QRectF(25 + (i % 2) * 135, top, 25, 20)) << i;
            EXPECT_EQ(panel->labelArray().at(i)->frame(), QRectF(50 + (i % 2) * 135, top, 100, 20)) << i;
            EXPECT_EQ(panel->radioArray().at(i)->groupId(), RadioPannel::kGroupId);
        }
        EXPECT_EQ(panel->sure()->frame(), QRectF(10, 200, 280, 40));
        EXPECT_EQ(panel->cancel()->frame(), QRectF(10, 240, 280, 40));

        const auto tapRadio = [&](int index) {
            RadioButton* radio = panel->radioArray().at(index);
            Finger::tap(&window, radio->convertRect(radio->bounds(), nullptr).center());
        };
        tapRadio(3);
        EXPECT_EQ(checkedOf(*panel), (QList<bool>{false, false, false, true, false}));
        tapRadio(0);
        EXPECT_EQ(checkedOf(*panel), (QList<bool>{true, false, false, false, false}));
        if (leave == QStringLiteral("确定")) {
            ScreenShots::save(&window, QStringLiteral("radio_pannel"));
        }

        ASSERT_TRUE(Ui::press(&window, leave));
        // A deferred deletion waits for the event loop, so it is delivered by hand before the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull());
        EXPECT_FALSE(Ui::shows(&window, kLevels.first()));
    }
}

TEST(RadioPannelTest, MoreThanSixRowsPushTheButtonsBelowTheLastRow) {
    struct Case {
        int choices;
        double buttonsTop;
        double height;
    };
    // Twelve choices fill six rows, the last ending at 40 + 5 * 25 + 20 = 185, so the buttons stay
    // at 200. The thirteenth starts a row ending at 210 and moves them to 220. The height is 120
    // more than the buttons' top in each case.
    const Case cases[] = {{0, 200, 320}, {12, 200, 320}, {13, 220, 340}, {20, 295, 415}};
    for (const Case& c : cases) {
        RadioPannel panel;
        QStringList texts;
        for (int i = 0; i < c.choices; ++i) {
            texts.append(QString::number(i));
        }
        panel.setDataArray(texts);
        panel.initPageView();
        panel.initPageView();
        EXPECT_EQ(panel.radioArray().size(), c.choices) << "built once however often asked";
        // Counts the real children too, which would reveal buttons left behind by a second build
        // even if the array were right.
        EXPECT_EQ(panel.findChildren<RadioButton*>().size(), c.choices);
        EXPECT_EQ(panel.sure()->frame().top(), c.buttonsTop) << c.choices;
        EXPECT_EQ(panel.cancel()->frame().top(), c.buttonsTop + 40) << c.choices;
        EXPECT_EQ(panel.frame().height(), c.height) << c.choices;
        // An empty list has no last button to compare.
        if (c.choices > 0) {
            EXPECT_LE(panel.radioArray().last()->frame().bottom(), panel.sure()->frame().top()) << c.choices;
        }
    }
}
