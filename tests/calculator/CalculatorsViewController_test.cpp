/*
 * Drives the calculator screen by taps, typing and pastes, then compares what the window shows
 * with what the model holds. Most cases count a price of 100000 first, because the result rows and
 * the recounts on an edit exist only after a count. An edit reaches the model when editing ends,
 * through a tap elsewhere, the keyboard going or the press of "计算". Taps made through the helpers
 * are followed by settle, so that posted table reloads have run before anything is looked up.
 */
#include "calculator/CalculatorScreenFixture.h"
#include "calculator/TextTextActionView.h"
#include "calculator/TextTextView.h"
#include "calculator/UITableViewWrapper.h"
#include "kit/widgets/CustomActionSheet.h"
#include "kit/widgets/KQSegmentedButton.h"
#include "kit/widgets/ValueButton.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ThemedAlertView.h"
#include "support/ScreenShots.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <array>
#include <cmath>

namespace {

// Adds the ways to reach tabs, pickers and single rows. Rows and options are found by the text
// they show, so a caller has to know the value on screen at that moment.
class CalculatorScreen : public CalculatorScreenFixture {
protected:
    // The index counts from 0 while curTab counts from 1: pressTab(2) leads to curTab 3.
    void pressTab(int index) {
        Finger::tap(screen->segmentedButton()->buttons().at(index));
        settle();
    }

    CustomActionSheet* sheet() { return window.findChild<CustomActionSheet*>(); }

    // The picker's option showing `option` (the sheet spaces its titles from their marks).
    ValueButton* option(const QString& text) {
        // Reads the sheet without a null check, so a picker must be open before an option is asked
        // for.
        for (ValueButton* button : sheet()->buttons()) {
            if (button->currentTitle().trimmed() == text) {
                return button;
            }
        }
        return nullptr;
    }

    // Picks `choice` on the picker the row showing `row` opens.
    void pick(const QString& row, const QString& choice) {
        // The ASSERTs return from this helper alone. The calling test goes on after a failed pick,
        // and its later checks may then fail as well.
        ASSERT_TRUE(press(row)) << row.toStdString();
        ASSERT_NE(sheet(), nullptr);
        ValueButton* button = option(choice);
        ASSERT_NE(button, nullptr) << choice.toStdString();
        Finger::tap(button);
        settle();
    }

    // Scrolls the shown tab to the row and answers its view of the type.
    template <typename RowView> RowView* rowView(int row) {
        // The row is brought into view and the reloads are run before its cell is asked for. The
        // answer is null when there is no cell or the cell holds no view of the type, so callers
        // that use the view check it first.
        screen->curTableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0),
                                                       TableView::ScrollPosition::Middle, false);
        settle();
        TableViewCell* cell = screen->curTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        return cell ? cell->contentView()->findChild<RowView*>() : nullptr;
    }
};

TEST_F(CalculatorScreen, OpensOnTheFullPaymentTabWithItsInputsAndNoClear) {
    EXPECT_EQ(screen->curTab(), 1);
    EXPECT_TRUE(shows("计算结果仅供参考，实际费用以当地缴费为准"));
    EXPECT_TRUE(shows("裸车售价(元)"));
    EXPECT_TRUE(shows("计算"));
    EXPECT_NE(field(1), nullptr);
    EXPECT_EQ(field(1)->text(), "");
    EXPECT_FALSE(hasClearButton());
    // The segment index counts from 0, so 0 here belongs to the same tab as curTab 1 above.
    EXPECT_EQ(screen->segmentedButton()->selectedIndex(), 0);
    ScreenShots::save(&window, "calculator_full_amount_before_count");
}

TEST_F(CalculatorScreen, CountWithoutAPriceAlertsAndStillShowsClear) {
    ASSERT_TRUE(press("计算"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "温馨提示");
    EXPECT_EQ(alert()->message(), "请输入裸车价格");
    EXPECT_EQ(alert()->buttonTitleAtIndex(0), "知道了");
    // Clear appears with the press of "计算", not with a successful count: hadCount stays false
    // here.
    EXPECT_TRUE(hasClearButton());
    EXPECT_FALSE(screen->model().hadCount());
}

// The entry keeps its minus sign while the field is editing and is clamped when editing ends. The
// stored "0" then counts as no price, so "计算" raises the same alert as an empty field.
TEST_F(CalculatorScreen, APastedNegativePriceBecomesZeroWhenATapEndsEditing) {
    TextField* price = field(1);
    Finger::tap(price);
    QGuiApplication::clipboard()->setText("-5000");
    QTest::keySequence(price->editor(), QKeySequence::Paste);
    ASSERT_EQ(price->text(), "-5000");
    // A tap on the empty part of the table, below the rows.
    Finger::tap(&window, QPointF(160, 540));
    EXPECT_EQ(price->text(), "0");
    EXPECT_EQ(screen->model().getBarePrice(), "0");
    ASSERT_TRUE(press("计算"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "请输入裸车价格");
}

// The limit is eight characters. Typing arrives key by key, so the first eight stay and the ninth
// is dropped, while a paste arrives as one change and is taken or refused as a whole.
TEST_F(CalculatorScreen, ANinthCharacterIsRefusedInThePriceAndFeeFieldsAndALongerPasteWhole) {
    Ui::typeInto(field(1), "123456789");
    EXPECT_EQ(field(1)->text(), "12345678");
    Ui::clear(field(1));
    QGuiApplication::clipboard()->setText("123456789");
    QTest::keySequence(field(1)->editor(), QKeySequence::Paste);
    EXPECT_EQ(field(1)->text(), "") << "a paste past the limit is refused whole";
    countPrice("100000");
    const QString total = screen->model().getBaseAll();
    for (const int tag : {1, 2}) {
        TextField* input = field(tag);
        ASSERT_NE(input, nullptr);
        const QString shown = input->text();
        // The clipboard still holds the nine digits from above. With everything selected the paste
        // would replace the whole text, so the result would be nine characters long whatever the
        // field showed before.
        input->editor()->selectAll();
        QTest::keySequence(input->editor(), QKeySequence::Paste);
        EXPECT_EQ(input->text(), shown) << "pasted over field " << tag << ": refused whole, never cut";
    }
    // Ending the edit stores what the fields show and works the totals again, so a paste that had
    // slipped through would change the price or the total here.
    screen->hideKeyBoard();
    settle();
    EXPECT_EQ(screen->model().getBarePrice(), "100000");
    EXPECT_EQ(screen->model().getBaseAll(), total) << "the totals are worked from what was there";
    TextField* fee = field(2);
    ASSERT_NE(fee, nullptr);
    Ui::clear(fee);
    Ui::typeInto(fee, "987654321");
    EXPECT_EQ(fee->text(), "98765432");
}

TEST_F(CalculatorScreen, TheTaxAndCompulsoryFieldsStoreTheirEntryClampedAtZeroWhenEditingEnds) {
    struct Case {
        const char* name;
        int tag;
        const char* typed;
        const char* stored;
        // The getter that reads back what the tag's field has stored, which lets one loop serve
        // both values.
        QString (CalculatorModel::*value)() const;
    };
    const Case cases[] = {
        {"a negative tax", 3, "-20", "0", &CalculatorModel::getBaseVehicleVesselUsedTax},
        {"a tax", 3, "450", "450", &CalculatorModel::getBaseVehicleVesselUsedTax},
        {"a compulsory cover", 4, "1200", "1200", &CalculatorModel::getBaseCompulsoryInsuranceCost},
        {"a negative compulsory cover", 4, "-300", "0", &CalculatorModel::getBaseCompulsoryInsuranceCost},
        {"a compulsory cover that is no number", 4, "abc", "0",
         &CalculatorModel::getBaseCompulsoryInsuranceCost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row of the tabs has these fields: a field of the tag, adopted as the rows' are.
        auto* entry = new TextField(QRectF(10, 70, 120, 30));
        entry->setTag(c.tag);
        screen->view()->addSubview(entry);
        // Adopting ties the field to the screen's editing handlers. Its tag then decides which
        // model value the entry goes to: 3 for the tax, 4 for the compulsory cover.
        screen->adoptTextField(entry);
        Ui::typeInto(entry, QString::fromUtf8(c.typed));
        // A tap on the empty part of the table, below the rows.
        Finger::tap(&window, QPointF(160, 540));
        EXPECT_EQ((screen->model().*c.value)(), c.stored);
        EXPECT_EQ(entry->text(), c.stored);
        EXPECT_FALSE(screen->model().hadCount()) << "before the first count an edit only stores";
        // Removes the field before the next case adds its own, which may carry the same tag.
        delete entry;
    }
}

TEST_F(CalculatorScreen, AfterACountAnEditedCompulsoryCoverRecountsTheNecessaryCosts) {
    countPrice("100000");
    const qint64 before = screen->model().getBaseAll().toLongLong();
    auto* entry = new TextField(QRectF(10, 70, 120, 30));
    entry->setTag(4);
    screen->view()->addSubview(entry);
    screen->adoptTextField(entry);
    Ui::typeInto(entry, "1200");
    screen->hideKeyBoard();
    settle();
    EXPECT_EQ(screen->model().getBaseCompulsoryInsuranceCost(), "1200");
    // The default compulsory cover of 950 is replaced inside the sum: 10277 - 950 + 1200 = 10527.
    EXPECT_EQ(screen->model().getBaseAll().toLongLong(), before - 950 + 1200);
}

// The three tabs share one delegate, the screen itself, so row questions from any of them end in
// the same object.
TEST_F(CalculatorScreen, EachTabIsAWrappedTableThatAsksTheScreenAndTheKeypadPlaceStaysEmpty) {
    for (int tab = 1; tab <= 3; ++tab) {
        auto* table = qobject_cast<UITableViewWrapper*>(screen->tableOfTab(tab));
        ASSERT_NE(table, nullptr) << tab;
        EXPECT_EQ(table->wrapperDelegate(), screen) << tab;
    }
    EXPECT_EQ(screen->numberInputView(), nullptr);
    Ui::typeInto(field(1), "88000");
    screen->hideKeyBoard();
    EXPECT_EQ(screen->model().getBarePrice(), "88000") << "the keyboard going ends the edit";
    EXPECT_FALSE(field(1)->isFirstResponder());
}

TEST_F(CalculatorScreen, APriceTypedAndCountedAtOnceCountsThatPrice) {
    TextField* price = field(1);
    Ui::typeInto(price, "100000");
    // The button fires while the field still edits: nothing has stored the price yet.
    ASSERT_TRUE(price->isFirstResponder());
    // Guards the point of the case: if the price were stored while typing, the press would prove
    // nothing about ending the edit first.
    ASSERT_EQ(screen->model().getBarePrice(), "");
    ASSERT_TRUE(press("计算"));
    EXPECT_TRUE(screen->model().hadCount());
    EXPECT_EQ(screen->model().getBarePrice(), "100000");
    EXPECT_EQ(alert(), nullptr);
    // The full payment is the price, the necessary costs and the covers: 100000 + 10277 + 4654 =
    // 114931.
    EXPECT_TRUE(shows("114,931"));
    EXPECT_TRUE(hasClearButton());
    ScreenShots::save(&window, "calculator_full_amount_after_count");
}

// A choice goes into the model at once, but no result row such as "首付金额" appears until a count has
// been made.
TEST_F(CalculatorScreen, ChoicesBeforeTheFirstCountChangeTheModelButShowOnlyInputs) {
    pressTab(1);
    EXPECT_EQ(screen->curTab(), 2);
    EXPECT_TRUE(shows("首付款"));
    EXPECT_TRUE(shows("30%"));
    pick("30%", "50%");
    EXPECT_EQ(screen->model().getDownPaymentRate(), "50%");
    EXPECT_TRUE(shows("50%"));
    EXPECT_FALSE(shows("首付金额"));
    Finger::tap(Ui::findByText(root(), "4"));
    settle();
    // The period is held as an index from 0, so the button "4" stores 3.
    EXPECT_EQ(screen->model().getRepaymentPeriodIndex(), 3);
    // Six input rows before a count; the same tab has 22 once results are shown.
    EXPECT_EQ(screen->rowsOfTab(2).size(), 6);
    ScreenShots::save(&window, "calculator_loan_before_count");
}

TEST_F(CalculatorScreen, AfterTheWorkedExampleEachTabShowsItsResults) {
    countPrice("100000");
    EXPECT_EQ(screen->rowsOfTab(1).size(), 20);
    EXPECT_TRUE(shows("全款总价"));
    EXPECT_TRUE(shows("10,277"));

    pressTab(1);
    EXPECT_EQ(screen->rowsOfTab(2).size(), 22);
    // The loan is 70000 after 30% down. With 7400 of interest, 77400 is spread over 36 months at
    // 2150, and the total is 114931 + 7400 = 122331.
    for (const char* text :
         {"44,931", "2,150", "122,331", "7,400", "月供(36个月)", "首付款(30%)", "30,000"}) {
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    }
    ScreenShots::save(&window, "calculator_loan_after_count");

    pressTab(2);
    EXPECT_EQ(screen->rowsOfTab(3).size(), 17);
    // 5,604 is the compulsory 950 together with the 4654 of the chosen covers.
    for (const char* text : {"5,604", "5,044", "新车保险指导价", "强制保险", "高性价比", "746", "1,547"}) {
        EXPECT_TRUE(shows(QString::fromUtf8(text))) << text;
    }
    ScreenShots::save(&window, "calculator_insurance_after_count");

    // Called for its scrolling alone: it brings the lower cover rows into the picture, and the
    // view it answers is not used.
    rowView<View>(16);
    ScreenShots::save(&window, "calculator_insurance_covers");
}

TEST_F(CalculatorScreen, AFeeBeyondTheCeilingIsStoredAtItAndRecountsAtOnce) {
    countPrice("100000");
    TextField* fee = field(2);
    ASSERT_NE(fee, nullptr);
    Ui::clear(fee);
    // Sets the text directly and sends the change signal by hand, as setText takes the place of
    // typing here. The number has eight digits, so it is the ceiling on the value and not the
    // length limit that applies.
    fee->setText("20000000");
    Q_EMIT fee->textDidChange();
    screen->endEditing();
    settle();
    EXPECT_EQ(screen->model().getBaseBuyLicenseCost(), "10000000");
    // The other necessary costs come to 9777, so the ceiling of 10000000 gives 10009777.
    EXPECT_EQ(screen->model().getBaseAll(), "10009777");
    EXPECT_TRUE(shows("10,009,777"));
}

// One choice changes two premiums: the compulsory cover goes from 950 to 1100 and the third party
// cover from 746 to 674. Choosing the smaller class again brings back 746.
TEST_F(CalculatorScreen, ASeatClassChoiceRepricesTheThirdParty) {
    countPrice("100000");
    pick("950", "家用6座以上");
    EXPECT_EQ(screen->model().getThirdPartyLiabilityInsurance(), "674");
    EXPECT_TRUE(shows("1,100"));
    auto* thirdParty = rowView<TextTextActionView>(9);
    ASSERT_NE(thirdParty, nullptr);
    EXPECT_EQ(thirdParty->textLabel()->text(), "第三者责任险");
    EXPECT_EQ(thirdParty->selectedTextLabel()->text(), "674");
    // Goes back to the top after the scroll to row 9, because pick looks for the compulsory row by
    // the text it shows. That text is now "1,100", no longer "950".
    screen->curTableView()->setContentOffset(QPointF());
    settle();
    pick("1,100", "家用6座以下");
    EXPECT_EQ(screen->model().getThirdPartyLiabilityInsurance(), "746");
}

TEST_F(CalculatorScreen, APickerSheetOffersTheTableAndCancelChangesNothing) {
    countPrice("100000");
    ASSERT_TRUE(press("280"));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(shows("请选择排量"));
    ASSERT_NE(option("1.6-2.0L(含)"), nullptr);
    // The sheet opens with the current choice marked. It is index 2 in the model, which the check
    // after "取消" expects to find unchanged.
    EXPECT_TRUE(option("1.6-2.0L(含)")->isSelected());
    EXPECT_EQ(sheet()->buttons().size(), 7);
    ScreenShots::save(&window, "calculator_picker_sheet");
    ASSERT_TRUE(press("取消"));
    EXPECT_EQ(screen->model().getBaseVehicleVesselUsedTaxNameIndex(), 2);
}

TEST_F(CalculatorScreen, ClearThenCancelChangesNothingAndConfirmResets) {
    countPrice("100000");
    // Clear is pressed from the third tab so that both outcomes can be told apart: cancelling
    // stays on tab 3, confirming goes back to tab 1.
    pressTab(2);
    ASSERT_TRUE(press("清空"));
    auto* confirm = window.findChild<ThemedAlertView*>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), "确定恢复为默认状态?");
    ScreenShots::save(&window, "calculator_reset_confirmation");
    ASSERT_TRUE(press("取消"));
    EXPECT_TRUE(screen->model().hadCount());
    EXPECT_EQ(screen->curTab(), 3);
    EXPECT_TRUE(hasClearButton());

    ASSERT_TRUE(press("清空"));
    ASSERT_TRUE(press("确定"));
    EXPECT_FALSE(screen->model().hadCount());
    EXPECT_EQ(screen->curTab(), 1);
    EXPECT_EQ(screen->segmentedButton()->selectedIndex(), 0);
    EXPECT_FALSE(hasClearButton());
    EXPECT_EQ(field(1)->text(), "");
    // Only the three input rows are left, against 20 after a count.
    EXPECT_EQ(screen->rowsOfTab(1).size(), 3);
}

TEST_F(CalculatorScreen, TheBackButtonLeavesTheScreen) {
    BarButtonItem* back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    Finger::tap(back->customView());
    settle();
    // The stack held its root and the calculator; the root alone remains.
    EXPECT_EQ(stack->viewControllers().size(), 1);
}

// The contrast ratio of two colours by their relative luminance, 1 for the same colour.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& color) {
        const auto channel = [](double value) {
            // Turns an sRGB channel into linear light: a straight line near black, a power curve
            // above it. The weights for red, green and blue below apply to linear values.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // The 0.05 keeps the ratio finite for black. White on black gives 1.05 / 0.05 = 21, the
    // largest value possible.
    return (lighter + 0.05) / (darker + 0.05);
}

// The mean colour of the opaque pixels of a picture.
QColor inkOf(const Image& image) {
    // This format keeps colour separate from alpha, so a half-transparent edge pixel still reports
    // its full colour.
    const QImage pixels = image.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            // Leaves out the transparent ground and the faint edge pixels, which would pull the
            // mean away from the drawn shape's colour.
            if (pixel.alpha() > 128) {
                red += pixel.redF();
                green += pixel.greenF();
                blue += pixel.blueF();
                ++count;
            }
        }
    }
    // A picture without opaque pixels gives an invalid colour instead of a division by zero; the
    // caller checks isValid.
    return count ? QColor::fromRgbF(red / count, green / count, blue / count) : QColor();
}

// Each item on the bar reads against the bar's colour at the usual floor for text, 4.5 to 1.
TEST_F(CalculatorScreen, TheBackArrowTitleAndClearStandOutFromTheBar) {
    // The clear button exists only after "计算" has been pressed, and its item is used below without
    // a null check.
    countPrice("100000");
    const QColor bar = stack->navigationBar()->barTintColor();
    auto* back = qobject_cast<Button*>(screen->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(back, nullptr);
    const QColor arrow = inkOf(back->imageForState(Control::Normal));
    ASSERT_TRUE(arrow.isValid());
    ASSERT_NE(screen->navigationItem()->titleView(), nullptr);
    auto* title = screen->navigationItem()->titleView()->findChild<Label*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "购车计算器");
    auto* clear = qobject_cast<Button*>(screen->navigationItem()->rightBarButtonItem()->view());
    ASSERT_NE(clear, nullptr);
    const std::array<std::pair<const char*, QColor>, 3> inks{
        {{"back arrow", arrow},
         {"title", title->textColor()},
         {"清空", clear->titleColorForState(Control::Normal)}}};
    for (const auto& [item, ink] : inks) {
        EXPECT_GE(contrast(ink, bar), 4.5) << item;
    }
}

TEST_F(CalculatorScreen, PresetsAndSwitchesOfTheInsuranceTabRecount) {
    countPrice("100000");
    pressTab(2);
    ASSERT_TRUE(press("经济实用"));
    EXPECT_EQ(screen->model().getInsuranceTabIndex(), 1);
    EXPECT_TRUE(shows("516"));
    ASSERT_TRUE(press("自定义"));
    // The wading switch on the custom preset turns the cover off and the row shows "0".
    auto* wading = rowView<TextTextView>(15);
    ASSERT_NE(wading, nullptr);
    ASSERT_EQ(wading->preLabel()->text(), "涉水险");
    ASSERT_NE(wading->switchBtn(), nullptr);
    Finger::tap(wading->switchBtn());
    settle();
    // Switching off keeps the amount with its sign turned, so that switching on can bring it back.
    EXPECT_EQ(screen->model().getWadingInsurance(), "-75");
    // The total falls by 90, not 75: the waiver premium depends on the wading cover and drops from
    // 634 to 619, so 4654 - 75 - 15 = 4564.
    EXPECT_EQ(screen->model().getInsuranceAll(), "4564");
}

} // namespace
