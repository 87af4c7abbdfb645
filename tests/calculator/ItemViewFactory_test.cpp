/*
 * Builds calculator rows through ItemViewFactory::createItemView from a type number and a
 * positional argument list, then checks what they show, how high they are and which actions they
 * send. The fixture's make() gives the factory a recording target and puts the row into a shown
 * host, so a simulated tap runs through the row to performAction, which stores the action name and
 * the sender. That list grows for the whole test unless a loop clears it. The grouped amounts
 * depend on the default locale, which the fixture sets before each test and resets afterwards.
 */
#include "calculator/ClearBtnView.h"
#include "calculator/CountBtnView.h"
#include "calculator/InsuranceTabView.h"
#include "calculator/ItemViewFactory.h"
#include "calculator/ItemViewManager.h"
#include "calculator/NoticeFullAmountView.h"
#include "calculator/NoticeInsuranceView.h"
#include "calculator/NoticeLoanView.h"
#include "calculator/NoticeView.h"
#include "calculator/PadView.h"
#include "calculator/TextAction.h"
#include "calculator/TextChooseView.h"
#include "calculator/TextEditArrowView.h"
#include "calculator/TextEditView.h"
#include "calculator/TextTextActionStrongView.h"
#include "calculator/TextTextActionView.h"
#include "calculator/TextTextGrayView.h"
#include "calculator/TextTextSecTitleView.h"
#include "calculator/TextTextView.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/KQSegmentedButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Records what the rows send, as the screen would receive it.
class RecordingTarget : public QObject, public ItemViewEventTarget {
public:
    // Appends in call order, so a test can check both the number of sends and their sequence. The
    // sender stays a bare pointer, good for comparing but not for use once its row is deleted.
    void performAction(const QString& action, QObject* sender) override { sent.append({action, sender}); }
    // Kept apart from the actions, so that a test can tell which rows handed their field over.
    void adoptTextField(TextField* field) override { fields.append(field); }

    QList<std::pair<QString, QObject*>> sent;
    QList<TextField*> fields;
};

class ItemViewFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        // The grouping separator comes from the default locale; without this line an expected
        // "1,500" would depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<View>(QRectF(0, 0, 320, 120));
        host->show();
    }
    // The default locale belongs to the whole process, so it would otherwise carry over into later
    // tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The row of a definition, shown in a host so that it can be pressed.
    template <typename RowView = View> RowView* make(int type, const QVariantList& data) {
        // The row joins the host before the cast, so asking for the wrong RowView returns null
        // while the row itself stays in the host.
        View* view = ItemViewFactory::createItemView(type, data, &target);
        host->addSubview(view);
        return qobject_cast<RowView*>(view);
    }

    RecordingTarget target;
    // Declared after target and therefore destroyed first, while the target that the rows were
    // given still exists.
    std::unique_ptr<View> host;
};

// The height is compared with ItemViewManager::heightOfItem and not with a literal, so the views
// and the height table cannot drift apart unnoticed.
TEST_F(ItemViewFactoryTest, EachTypeGivesItsViewAtItsHeight) {
    struct Case {
        int type;
        QVariantList data;
        std::function<bool(View*)> isItsView;
    };
    // The null pointer only carries a type: decltype(typed) makes it the goal of the cast, so a
    // table line can name its class as a plain argument. The cast also accepts subclasses, so it
    // proves "at least this class".
    const auto is = [](auto* typed) {
        return [](View* view) { return qobject_cast<decltype(typed)>(view) != nullptr; };
    };
    const Case cases[] = {
        {1, {"提示", "tishi"}, is((NoticeView*)nullptr)},
        {2, {"交强险", "950", "yjiantou", "a:", -1}, is((TextTextActionView*)nullptr)},
        {3, {"裸车售价(元)", "", "bi", 1}, is((TextEditView*)nullptr)},
        {4, {"", "pressCount:"}, is((CountBtnView*)nullptr)},
        {5, {"还款年限", 2, "yjiantou", "a:"}, is((TextChooseView*)nullptr)},
        {6, {14, QColor(Qt::red)}, is((PadView*)nullptr)},
        {7, {"首付款", "30%", "yjiantou", "a:"}, is((TextTextActionStrongView*)nullptr)},
        {8, {"x", "1", "bi", 1, "a:"}, is((TextEditArrowView*)nullptr)},
        {9, {"全款总价", "114931"}, is((NoticeFullAmountView*)nullptr)},
        {10, {"x", "yjiantou", "a:"}, is((TextAction*)nullptr)},
        {11, {"必要花费", "10277"}, is((TextTextSecTitleView*)nullptr)},
        {12, {"购置税", "8547", -1}, is((TextTextView*)nullptr)},
        {13, {3}, is((InsuranceTabView*)nullptr)},
        {14, {"notice", "pressClear:"}, is((ClearBtnView*)nullptr)},
        {15, {"首付金额", "1", "月供", "2", "共计", "3", "多花费", "4", 6}, is((NoticeLoanView*)nullptr)},
        {16, {"必要花费", "10277"}, is((TextTextGrayView*)nullptr)},
        {17, {"a", "1", "b", "2"}, is((NoticeInsuranceView*)nullptr)},
    };
    for (const Case& c : cases) {
        View* view = make(c.type, c.data);
        EXPECT_TRUE(c.isItsView(view)) << c.type;
        EXPECT_EQ(view->frame().height(), ItemViewManager::heightOfItem(c.type)) << c.type;
        EXPECT_EQ(view->frame().width(), 320) << c.type;
    }
    // Numbers outside 1 to 17 still have to give a view that is not null, since make() adds it to
    // the host and its frame is read here. It has an empty frame, in line with the height of 0.
    for (int type : {0, 18, -1}) {
        View* view = make(type, {"x", "y"});
        EXPECT_EQ(qobject_cast<ItemViewBase*>(view), nullptr) << type;
        EXPECT_TRUE(view->frame().isEmpty()) << type;
        EXPECT_EQ(ItemViewManager::heightOfItem(type), 0) << type;
    }
}

TEST_F(ItemViewFactoryTest, AFieldOfMinusOneIsLockedAndOtherNegativesStayEditable) {
    auto* locked = make<TextEditView>(3, {"上牌费用", "-1", "bi", 2});
    EXPECT_EQ(locked->editTextLabel()->text(), "0");
    EXPECT_FALSE(locked->editTextLabel()->isEnabled());
    EXPECT_FALSE(locked->isCanEdit());
    EXPECT_TRUE(locked->iconView()->image().isNull());
    EXPECT_EQ(locked->eventDelegate(), nullptr);

    auto* negative = make<TextEditView>(3, {"上牌费用", "-7", "bi", 2});
    // A negative text is shown as 0 just like -1, but it is the exact value -1, not the sign, that
    // locks the field.
    EXPECT_EQ(negative->editTextLabel()->text(), "0");
    EXPECT_TRUE(negative->editTextLabel()->isEnabled());
    EXPECT_TRUE(negative->isCanEdit());
    // The tag is the last element of the row's data, here 2.
    EXPECT_EQ(negative->editTextLabel()->tag(), 2);
    // The whole list is compared, so this also shows that the locked row handed nothing over. It
    // has to come before the next row is built.
    EXPECT_EQ(target.fields, QList<TextField*>{negative->editTextLabel()});

    // Field texts are never formatted.
    auto* price = make<TextEditView>(3, {"裸车售价(元)", "100000", "bi", 1});
    EXPECT_EQ(price->editTextLabel()->text(), "100000");
}

// Run with code 0 and with code 3, because code 3 also brings a switch into the row; being off
// must not depend on that.
TEST_F(ItemViewFactoryTest, AnOffPickerCoverShowsZeroWithoutArrowAndIgnoresTaps) {
    for (int code : {0, 3}) {
        // The counts below are absolute, so the tap of the first round must not still be in the
        // list in the second.
        target.sent.clear();
        auto* off =
            make<TextTextActionView>(2, {"玻璃单独破碎险", "-150", "yjiantou", "pressChooseGlass:", code});
        EXPECT_EQ(off->selectedTextLabel()->text(), "0") << code;
        EXPECT_TRUE(off->iconView()->image().isNull()) << code;
        EXPECT_FALSE(off->isCanChoose()) << code;
        Finger::tap(off->textLabel());
        EXPECT_TRUE(target.sent.isEmpty()) << code;

        auto* on =
            make<TextTextActionView>(2, {"玻璃单独破碎险", "1500", "yjiantou", "pressChooseGlass:", code});
        EXPECT_EQ(on->selectedTextLabel()->text(), "1,500") << code;
        EXPECT_TRUE(on->isCanChoose()) << code;
        // The tap lands on the title label, yet it must reach the row, which then names itself as
        // the sender.
        Finger::tap(on->textLabel());
        ASSERT_EQ(target.sent.size(), 1) << code;
        EXPECT_EQ(target.sent.at(0), std::make_pair(QString("pressChooseGlass:"), static_cast<QObject*>(on)));
        // make() does not place the rows, so leftovers could lie over those of the next round and
        // take their taps.
        on->removeFromSuperview();
        off->removeFromSuperview();
        delete on;
        delete off;
    }
}

// Here code 3 gives a switch, while 0 and 1 give none. The sign of the amount sets it: 746 is on
// and -746 is off. A plain 0 counts as on, although it shows the same "0" as a row that is off.
TEST_F(ItemViewFactoryTest, CustomPresetCoversHaveSwitchesThatFollowTheSlotsSign) {
    struct Case {
        int type;
        QVariantList data;
        bool hasSwitch;
        bool on;
        const char* shown;
        // Null for the rows without a switch, whose pass through the loop ends before this is
        // read.
        const char* action;
    };
    const Case cases[] = {
        {2,
         {"第三者责任险", "746", "yjiantou", "pick:", 3},
         true,
         true,
         "746",
         "switchValueChangeTextTextArrow:"},
        {2,
         {"第三者责任险", "-746", "yjiantou", "pick:", 3},
         true,
         false,
         "0",
         "switchValueChangeTextTextArrow:"},
        {2, {"第三者责任险", "746", "yjiantou", "pick:", 0}, false, false, "746", nullptr},
        {12, {"涉水险", "75", 3}, true, true, "75", "switchValueChange:"},
        {12, {"涉水险", "-75", 3}, true, false, "0", "switchValueChange:"},
        {12, {"涉水险", "0", 3}, true, true, "0", "switchValueChange:"},
        {12, {"涉水险", "-1", 1}, false, false, "0", nullptr},
    };
    for (const Case& c : cases) {
        target.sent.clear();
        View* view = make(c.type, c.data);
        // The two types are read through different classes, so the cast follows the type. Another
        // type added to the table would be read as a TextTextView and needs its own branch.
        Switch* toggle = c.type == 2 ? qobject_cast<TextTextActionView*>(view)->switchBtn()
                                     : qobject_cast<TextTextView*>(view)->switchBtn();
        const QString shown = c.type == 2
                                  ? qobject_cast<TextTextActionView*>(view)->selectedTextLabel()->text()
                                  : qobject_cast<TextTextView*>(view)->tailLabel()->text();
        // Slot 1 is the amount and the last element the code in both layouts, so a failure reads
        // "-746 code 3" and points to one case.
        const std::string what =
            c.data.at(1).toString().toStdString() + " code " + c.data.last().toString().toStdString();
        EXPECT_EQ(shown, c.shown) << what;
        ASSERT_EQ(toggle != nullptr, c.hasSwitch) << what;
        if (!toggle) {
            continue;
        }
        EXPECT_EQ(toggle->isOn(), c.on) << what;
        Finger::tap(toggle);
        EXPECT_EQ(toggle->isOn(), !c.on) << what;
        ASSERT_EQ(target.sent.size(), 1) << what;
        EXPECT_EQ(target.sent.at(0).first, c.action) << what;
        // The sender is the row and not the switch that was pressed.
        EXPECT_EQ(target.sent.at(0).second, view) << what;
        view->removeFromSuperview();
        delete view;
    }
}

// Fractions are cut, not rounded: "10277.9" gives 10,277. A negative amount shows 0, but an empty
// text stays empty and does not turn into 0.
TEST_F(ItemViewFactoryTest, AmountsShowTheirIntegerPartGrouped) {
    struct Case {
        int type;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {9, "114931.75", "114,931"}, {11, "10277.9", "10,277"}, {16, "-5", "0"}, {12, "", ""}};
    for (const Case& c : cases) {
        // The third element is there for type 12, which takes a code; types 9, 11 and 16 are also
        // built from two elements.
        View* view = make(c.type, {"x", c.value, -1});
        // Types 11 and 16 have classes of their own but are read as TextTextView here, so they
        // must go on deriving from it.
        const QString shown = c.type == 9 ? qobject_cast<NoticeFullAmountView*>(view)->priceLabel()->text()
                                          : qobject_cast<TextTextView*>(view)->tailLabel()->text();
        EXPECT_EQ(shown, c.shown) << c.type << " " << c.value;
    }
    // The same view takes both a ratio and an amount. "30%" must come through untouched, where
    // cutting it to its integer part would lose the sign, while "30000" is grouped like other
    // amounts.
    auto* ratio = make<TextTextActionStrongView>(7, {"首付款", "30%", "yjiantou", "a:"});
    EXPECT_EQ(ratio->selectedTextLabel()->text(), "30%");
    auto* share = make<TextTextActionStrongView>(7, {"首付款(30%)", "30000", "yjiantou", "a:"});
    EXPECT_EQ(share->selectedTextLabel()->text(), "30,000");
}

// The number in the data is an index from zero, so 2 selects the third button, titled "3". Titles
// run one above the tags: the button titled "5" has tag 4.
TEST_F(ItemViewFactoryTest, AChoiceRowSelectsThePressedButtonAndSendsIt) {
    auto* choose = make<TextChooseView>(5, {"还款年限", 2, "yjiantou", "pressChooseHuanKuanNianXian:"});
    ASSERT_EQ(choose->btnArray().size(), 5);
    EXPECT_TRUE(choose->btnArray().at(2)->isSelected());
    EXPECT_EQ(choose->btnArray().at(2)->currentTitle(), "3");
    Button* five = choose->btnArray().at(4);
    EXPECT_EQ(five->currentTitle(), "5");
    Finger::tap(five);
    EXPECT_TRUE(five->isSelected());
    EXPECT_FALSE(choose->btnArray().at(2)->isSelected());
    ASSERT_EQ(target.sent.size(), 1);
    EXPECT_EQ(target.sent.at(0).first, "pressChooseHuanKuanNianXian:");
    // Unlike the picker and switch rows, this one sends the button itself, whose tag tells the
    // receiver what was chosen.
    EXPECT_EQ(target.sent.at(0).second, five);
    EXPECT_EQ(five->tag(), 4);
}

TEST_F(ItemViewFactoryTest, ThePresetBarSendsThePresetOfEachSegmentAlsoWhenSelected) {
    auto* bar = make<InsuranceTabView>(13, {3});
    ASSERT_NE(bar->segmentedBtn(), nullptr);
    EXPECT_EQ(bar->segmentedBtn()->selectedIndex(), 3);
    // In the order of the segments. These names have no trailing colon, and the comparison below
    // is exact.
    const QStringList expected = {"pressBaseInsurance", "pressEconomicInsurance", "pressCompleteInsurance",
                                  "pressCustom"};
    // Starts with segment 3, the one already selected, so the first send proves that pressing it
    // again still counts.
    for (int segment = 3; segment >= 0; --segment) {
        Finger::tap(bar->segmentedBtn()->buttons().at(segment));
    }
    ASSERT_EQ(target.sent.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The taps ran backwards, so send i belongs to segment 3 - i: send 0 is "pressCustom" and
        // send 3 is "pressBaseInsurance".
        EXPECT_EQ(target.sent.at(i).first, expected.at(3 - i));
        EXPECT_EQ(target.sent.at(i).second, bar);
    }
}

TEST_F(ItemViewFactoryTest, AClearRowShowsItsNoticeAndNeverSendsItsAction) {
    auto* clear = make<ClearBtnView>(14, {"计算结果仅供参考, 实际费用以当地缴费为准", "pressClear:"});
    EXPECT_EQ(clear->actionName(), "pressClear:");
    EXPECT_TRUE(clear->findChildren<Button*>().isEmpty());
    Finger::tap(clear);
    EXPECT_TRUE(target.sent.isEmpty());

    // The counter-check: a tap on this row does arrive at the same target, so the empty list above
    // is not due to a target that hears nothing.
    auto* count = make<CountBtnView>(4, {"", "pressCount:"});
    Finger::tap(count->countBtn());
    ASSERT_EQ(target.sent.size(), 1);
    EXPECT_EQ(target.sent.at(0), std::make_pair(QString("pressCount:"), static_cast<QObject*>(count)));
}

// Either cause is enough for the small font: a length of 7 instead of 6 in the last element, or a
// down payment of ten shown characters. "12345678" becomes "12,345,678", ten characters, and
// switches. An empty down payment counts as short.
TEST_F(ItemViewFactoryTest, TheLoanBlockTakesTheSmallerFontForLongFigures) {
    struct Case {
        int priceLength;
        const char* downPayment;
        bool small;
    };
    // The block sees the down payment as shown, grouped: "1,234,567" is nine characters.
    const Case cases[] = {{6, "44931", false},
                          {7, "44931", true},
                          {6, "1234567", false},
                          {6, "12345678", true},
                          {6, "", false}};
    // Taken from the settings, so a new font there needs no change here. The test can only tell
    // the cases apart while the two fonts differ.
    const QFont regular = KQFlatSettings::sharedInstance().noticeLoanDownPaymentFont();
    const QFont small = KQFlatSettings::sharedInstance().lbMiddleBoldFont();
    for (const Case& c : cases) {
        auto* block = make<NoticeLoanView>(15, {"首付金额", c.downPayment, "月供(36个月)", "2150", "共计",
                                                "122331", "多花费", "7400", c.priceLength});
        // The four columns change together: a long down payment shrinks the other three figures
        // too, however short they are.
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(block->valueLabel(column)->font(), c.small ? small : regular)
                << c.priceLength << " " << c.downPayment << " column " << column;
        }
    }
}

// A title is shown only along with its amount: columns 0 and 2 have an empty value and lose the
// title given in the data. The "0" in the last column is an amount like any other and keeps its
// title.
TEST_F(ItemViewFactoryTest, AnEmptyLoanAmountLeavesItsTitleEmpty) {
    auto* block =
        make<NoticeLoanView>(15, {"首付金额", "", "月供(36个月)", "2150", "共计", "", "多花费", "0", 6});
    EXPECT_EQ(block->titleLabel(0)->text(), "");
    EXPECT_EQ(block->titleLabel(1)->text(), "月供(36个月)");
    EXPECT_EQ(block->valueLabel(1)->text(), "2,150");
    EXPECT_EQ(block->titleLabel(2)->text(), "");
    EXPECT_EQ(block->titleLabel(3)->text(), "多花费");
}

} // namespace
