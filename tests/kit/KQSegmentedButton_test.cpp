/*
 * Taps the buttons of a segmented bar in a window and checks which one is selected, what is
 * reported and which colours appear. A tap first asks the delegate, if one is set; only when it
 * agrees does the selection move and the callback given to titles() receive the index. Colours are
 * read from the drawn window, so the marking is checked as a user sees it.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "kit/widgets/KQSegmentedButton.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace {

const QColor kNormalText(61, 74, 97);
const QColor kSelectedBackground(255, 119, 0);

// Refuses until allow is set, and notes each index it is asked about, so a refused tap can be told
// from one that never arrived.
class Veto : public KQSegmentedButtonDelegate {
public:
    bool allow = false;
    QList<qint64> asked;
    bool buttonPressed(qint64 index, Button*) override {
        asked.append(index);
        return allow;
    }
};

class KQSegmentedButtonTest : public testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        window.addSubview(bar);
        // The callback keeps this fixture's address and appends to pressed, so the order and
        // repeats of reports are both kept.
        bar->titles({QStringLiteral("全款"), QStringLiteral("贷款"), QStringLiteral("置换")},
                    [this](qint64 index) { pressed.append(index); });
    }

    void tap(int index) {
        Button* button = bar->buttons().at(index);
        // A null target converts to window coordinates, which is what Finger takes; the bar itself
        // sits at (10, 100).
        Finger::tap(&window, button->convertRect(button->bounds(), nullptr).center());
    }

    // The colour a button shows away from its title.
    QColor groundOf(int index) {
        // Six points in from the corner lies clear of the centred title, whose pixels would
        // otherwise be sampled.
        Button* button = bar->buttons().at(index);
        return TestPictures::colorAt(&window, button->convertRect(button->bounds(), nullptr).topLeft() + QPointF(6, 6));
    }

    Window window;
    KQSegmentedButton* bar = new KQSegmentedButton(QRectF(10, 100, 300, 30));
    QList<qint64> pressed;
};

} // namespace

TEST_F(KQSegmentedButtonTest, SplitsTheWidthEquallyAndStartsWithNothingSelected) {
    QList<QRectF> frames;
    for (Button* button : bar->buttons()) {
        frames.append(button->frame());
        EXPECT_EQ(button->titleColorForState(button->state()), kNormalText);
    }
    // The width of 300 over three titles gives 100 each, and the frames are relative to the bar,
    // not the window.
    EXPECT_EQ(frames, QList<QRectF>({QRectF(0, 0, 100, 30), QRectF(100, 0, 100, 30), QRectF(200, 0, 100, 30)}));
    EXPECT_EQ(bar->selectedIndex(), -1);
    EXPECT_EQ(groundOf(1), QColor(Qt::white));

    // Tapped twice on purpose: selecting is not a toggle, so the second tap neither clears the
    // choice nor goes unreported.
    tap(1);
    tap(1);
    EXPECT_EQ(pressed, QList<qint64>({1, 1})) << "pressing the selected button reports it again";
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(groundOf(1), kSelectedBackground);
    EXPECT_EQ(groundOf(0), QColor(Qt::white));
    EXPECT_EQ(bar->buttons().at(1)->titleColorForState(Control::Normal), QColor(Qt::white));

    tap(2);
    EXPECT_EQ(groundOf(1), QColor(Qt::white)) << "the earlier choice is unmarked";
    EXPECT_EQ(groundOf(2), kSelectedBackground);
}

TEST_F(KQSegmentedButtonTest, ADelegateThatSaysNoLeavesSelectionAndCallbackUntouched) {
    Veto veto;
    bar->setDelegate(&veto);
    bar->setSelectedIndex(0);
    // Emptied after the selection made in code, so that only what the taps report is counted.
    pressed.clear();

    tap(2);
    EXPECT_EQ(veto.asked, QList<qint64>({2}));
    EXPECT_EQ(bar->selectedIndex(), 0);
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_EQ(groundOf(2), QColor(Qt::white));

    veto.allow = true;
    tap(2);
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_EQ(pressed, QList<qint64>({2}));
}

TEST_F(KQSegmentedButtonTest, TitlesChangeOnlyForButtonsThatExist) {
    // Index 1 exists; 3 is one past the last and -1 lies before the first, and both must be
    // ignored without touching a neighbour.
    bar->setTitle(QStringLiteral("分期"), 1);
    bar->setTitle(QStringLiteral("租赁"), 3);
    bar->setTitle(QStringLiteral("租赁"), -1);
    QStringList titles;
    for (Button* button : bar->buttons()) {
        titles.append(button->currentTitle());
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("全款"), QStringLiteral("分期"), QStringLiteral("置换")}));
}
