/*
 * Drives an option sheet with simulated touches and checks what it reports, how it is laid out and
 * that it goes away. The callback passed decides the mode: one taking an index makes a tap report
 * and close, one taking a list makes taps toggle until confirm is pressed. A closing sheet deletes
 * itself, so the tests hold it in a QPointer and ask isGone, while a sheet that was never shown is
 * deleted by the test. The fixture first puts a screen into a visible window, because sheets are
 * shown in that screen's view.
 */
#include "app/TitledScreen.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CustomActionSheet.h"
#include "kit/widgets/ValueButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The tests take the first few of these with mid, so six is the largest number of options a case
// can ask for.
const QStringList kDisplacements = {QStringLiteral("1.0L及以下"), QStringLiteral("1.0-1.6L"),
                                    QStringLiteral("1.6-2.0L"),   QStringLiteral("2.0-2.5L"),
                                    QStringLiteral("2.5-3.0L"),   QStringLiteral("3.0-4.0L")};

class CustomActionSheetTest : public testing::Test {
protected:
    void SetUp() override {
        screen = new TitledScreen(QStringLiteral("购车计算器"));
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }

    // Converts the view's bounds to window coordinates and touches their centre. The touch has to
    // find its way to the view, so a covered or disabled view can miss it, which a direct call
    // would not show.
    void tap(View* view) { Finger::tap(&window, view->convertRect(view->bounds(), nullptr).center()); }
    void tapOption(CustomActionSheet* sheet, int index) { tap(sheet->buttons().at(index)); }
    bool pressText(const QString& text) { return Ui::press(&window, text); }

    // True once the sheet has taken its parts out of the window and deleted itself.
    bool isGone(const QPointer<CustomActionSheet>& sheet) {
        // A deferred deletion is a posted event, and no event loop runs between the steps of a
        // test, so it is delivered here by hand. After that the QPointer reads null if the sheet
        // has deleted itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !sheet && window.overlays().isEmpty();
    }

    CustomActionSheet* show(CustomActionSheet* sheet) {
        sheet->showInView(screen->view());
        return sheet;
    }

    Window window;
    TitledScreen* screen = nullptr;
};

} // namespace

TEST_F(CustomActionSheetTest, SingleChoiceReportsTheTappedOptionAndCloses) {
    QList<int> pressed;
    int cancels = 0;
    // Option 2 starts out selected, and the null list callback makes this a single choice sheet
    // without a confirm button.
    QPointer<CustomActionSheet> sheet = show(new CustomActionSheet(
        QStringLiteral("排量"), kDisplacements, {2}, [&](int index) { pressed.append(index); }, nullptr,
        [&] { ++cancels; }));
    EXPECT_TRUE(sheet->buttons().at(2)->isSelected());
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("确定")));
    EXPECT_EQ(sheet->contentView()->frame().bottom(), window.bounds().bottom()) << "rests on the bottom edge";
    EXPECT_DOUBLE_EQ(sheet->backGroundView()->alpha(), 0.5);
    ScreenShots::save(&window, QStringLiteral("action_sheet_single"));

    // Tapping the option that is already selected still reports it, rather than clearing it or
    // doing nothing.
    tapOption(sheet, 2);
    EXPECT_EQ(pressed, QList<int>({2}));
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(isGone(sheet));
}

TEST_F(CustomActionSheetTest, MultipleChoiceTogglesOptionsAndConfirmsTheChosenOnes) {
    QList<QList<int>> confirmed;
    // Starting from {0}, the taps below add 3, add 1 and take 3 away again, which leaves {0, 1} to
    // confirm.
    QPointer<CustomActionSheet> sheet = show(new CustomActionSheet(
        QStringLiteral("保险"), kDisplacements.mid(0, 5), {0}, nullptr,
        [&](const QList<int>& selected, Button*) { confirmed.append(selected); }, nullptr));
    tapOption(sheet, 3);
    tapOption(sheet, 1);
    ScreenShots::save(&window, QStringLiteral("action_sheet_multiple"));
    tapOption(sheet, 3);
    // isGone also delivers pending deletions, so a sheet that had closed on a tap would be found
    // out here.
    ASSERT_FALSE(isGone(sheet)) << "taps only toggle in multiple choice";
    EXPECT_TRUE(sheet->buttons().at(1)->isSelected());
    EXPECT_FALSE(sheet->buttons().at(3)->isSelected());

    ASSERT_TRUE(pressText(QStringLiteral("确定")));
    EXPECT_EQ(confirmed, QList<QList<int>>({{0, 1}}));
    EXPECT_TRUE(isGone(sheet));
}

TEST_F(CustomActionSheetTest, LaysOptionsOutTwoPerRowAndEndsTheListByTheCountsParity) {
    struct Case {
        int options;
        double listHeight; // the rows' area above "取消" (no confirm: the list alone)
    };
    // The heights follow 80 + 45 * (options / 2) in whole numbers: 5 options give 80 + 90 = 170, 6
    // give 80 + 135 = 215, and none gives 80.
    for (const Case& c : {Case{5, 170}, Case{6, 215}, Case{0, 80}}) {
        SCOPED_TRACE(c.options);
        QPointer<CustomActionSheet> sheet(new CustomActionSheet(
            QString(), kDisplacements.mid(0, c.options), {}, [](int) {}, nullptr, nullptr));
        QList<QRectF> frames;
        for (ValueButton* button : sheet->buttons()) {
            frames.append(button->frame());
        }
        // Columns are 147.5 wide with a gap of 5, since 15 + 147.5 + 5 = 167.5, and rows start 45
        // apart. The mid call below keeps as many frames as the case has options.
        const QList<QRectF> expected = {QRectF(15, 40, 147.5, 30),  QRectF(167.5, 40, 147.5, 30),
                                        QRectF(15, 85, 147.5, 30),  QRectF(167.5, 85, 147.5, 30),
                                        QRectF(15, 130, 147.5, 30), QRectF(167.5, 130, 147.5, 30)};
        EXPECT_EQ(frames, expected.mid(0, c.options)) << "without a title the rows still start at 40";
        // The further 60 lies beyond the list's own height, so 5 options make 170 + 60 = 230. The
        // sheet is not shown yet, and its top is at 520 whatever the count.
        EXPECT_EQ(sheet->contentView()->frame(), QRectF(10, 520, 300, c.listHeight + 60));
        delete sheet;
        EXPECT_TRUE(window.overlays().isEmpty()) << "a sheet never shown takes its parts with it";
    }
}

TEST_F(CustomActionSheetTest, TheDimmingAndCancelBothCloseAndRunTheCancelCallback) {
    // The first closer touches the dimmed area above the options, the second presses the cancel
    // button.
    const std::function<void()> closers[] = {
        [this] { Finger::tap(&window, QPointF(160, 120)); },
        [this] { ASSERT_TRUE(pressText(QStringLiteral("取消"))); },
    };
    // Closing destroys the sheet, so each round builds a new one with counters of its own.
    for (const auto& close : closers) {
        int cancels = 0;
        QList<int> pressed;
        QPointer<CustomActionSheet> sheet = show(new CustomActionSheet(
            QStringLiteral("首付比例"), kDisplacements.mid(0, 3), {},
            [&](int index) { pressed.append(index); }, nullptr, [&] { ++cancels; }));
        close();
        EXPECT_EQ(cancels, 1);
        EXPECT_TRUE(pressed.isEmpty());
        EXPECT_TRUE(isGone(sheet));
    }
}

TEST_F(CustomActionSheetTest, ConfirmAndCancelLookPressedOnlyWhileTheFingerIsOnThem) {
    int confirms = 0;
    int cancels = 0;
    QPointer<CustomActionSheet> sheet = show(new CustomActionSheet(
        QStringLiteral("排量"), kDisplacements.mid(0, 2), {}, nullptr,
        [&](const QList<int>&, Button*) { ++confirms; }, [&] { ++cancels; }));
    const QColor grey =
        KQFlatSettings::sharedInstance().customActionSheetbtnBackGroundColorForStateHighlighted();
    for (const QString& title : {QStringLiteral("确定"), QStringLiteral("取消")}) {
        SCOPED_TRACE(title.toStdString());
        auto* button = qobject_cast<Button*>(Ui::findByText(&window, title));
        // The cast gives null when the text is not found or belongs to something other than a
        // button, and there would be nothing to aim the touches at.
        ASSERT_NE(button, nullptr);
        const QPointF centre = button->convertRect(button->bounds(), nullptr).center();
        // 300 points up is clear of the button. Going there, back and there again covers leaving,
        // returning and leaving for good within one touch.
        const QPointF away = centre + QPointF(0, -300);
        Finger::press(&window, centre);
        EXPECT_EQ(button->backgroundColor(), grey);
        Finger::moveTo(&window, away);
        // Alpha 0 is the resting look, as the button has no visible fill while it is not pressed.
        EXPECT_EQ(button->backgroundColor().alpha(), 0) << "dragged off";
        Finger::moveTo(&window, centre);
        EXPECT_EQ(button->backgroundColor(), grey) << "dragged back";
        Finger::moveTo(&window, away);
        Finger::release(&window, away);
        EXPECT_EQ(button->backgroundColor().alpha(), 0);
    }
    EXPECT_EQ(confirms + cancels, 0) << "a finger lifted off a button presses nothing";
    EXPECT_TRUE(sheet);
}

TEST_F(CustomActionSheetTest, ValuesEnableOptionsAndAnOptionWithoutAValueIsDisabled) {
    QList<int> pressed;
    // Four options get three values, so the option at index 3 has none that could match.
    QPointer<CustomActionSheet> sheet = show(new CustomActionSheet(
        QString(), kDisplacements.mid(0, 4), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
        {}, [&](int index) { pressed.append(index); }, nullptr, nullptr));
    sheet->changeStateWithItems({});
    EXPECT_TRUE(sheet->buttons().at(3)->isEnabled()) << "an empty list changes nothing";

    // An option is enabled when its own value is in the list: b enables index 1, x belongs to no
    // option, and index 3 is disabled for having no value.
    sheet->changeStateWithItems({QStringLiteral("b"), QStringLiteral("x")});
    QList<bool> enabled;
    for (ValueButton* button : sheet->buttons()) {
        enabled.append(button->isEnabled());
    }
    EXPECT_EQ(enabled, QList<bool>({false, true, false, false}));
    EXPECT_EQ(sheet->buttons().at(0)->titleColorForState(sheet->buttons().at(0)->state()),
              KQFlatSettings::sharedInstance().fontShallowColor());

    tapOption(sheet, 0);
    EXPECT_TRUE(pressed.isEmpty()) << "a disabled option takes no tap";
    sheet->disableButtonOfIndex(1);
    // Index 9 is past the last option and has to be tolerated.
    sheet->disableButtonOfIndex(9);
    tapOption(sheet, 1);
    EXPECT_TRUE(pressed.isEmpty());

    QPointer<CustomActionSheet> withoutValues(
        new CustomActionSheet(QString(), kDisplacements.mid(0, 3), {}, nullptr, nullptr, nullptr));
    // None of these options has a value, so a list with one entry is enough to disable them all.
    withoutValues->changeStateWithItems({QStringLiteral("a")});
    for (ValueButton* button : withoutValues->buttons()) {
        EXPECT_FALSE(button->isEnabled());
    }
    delete withoutValues;
}
