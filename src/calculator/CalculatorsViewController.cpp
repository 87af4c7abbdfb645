/*
 * Runs the calculator screen: three tables, for full payment, loan and insurance, drawn from a
 * single CalculatorModel. Events from the rows reach performAction by name, which stores the field
 * being edited and then runs the matching handler. The model's choices come back through the
 * recount hook to pressCountX, which recomputes and calls showTab; that rebuilds the current tab's
 * row list and queues a table reload. Typed text goes through storeField into the model, and
 * follows the same path once a count has been made. Tabs are numbered from 1, while tables_ and
 * rows_ are indexed from 0.
 */
#include "calculator/CalculatorsViewController.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorKeyboardRule.h"
#include "calculator/CalculatorTables.h"
#include "calculator/ItemViewFactory.h"
#include "calculator/Protect.h"
#include "calculator/TextTextActionView.h"
#include "calculator/TextTextView.h"
#include "calculator/UITableViewWrapper.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CustomActionSheet.h"
#include "kit/widgets/KQSegmentedButton.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ThemedAlertView.h"
#include "util/System.h"

namespace {

using A = CalculatorAmount;
using T = CalculatorTables;

// The fields' tags: what each edits.
enum FieldTag { BarePriceField = 1, LicenseCostField = 2, VehicleTaxField = 3, CompulsoryField = 4 };
// Eight digits reach 99999999 at most, which still fits the qint32 that storeField converts to.
constexpr int kFieldLimit = 8;
constexpr qint32 kLicenseCostMax = 10000000;
constexpr double kTopHeight = 60;

// Rows drawn with a line across the whole width, by their own type and by the next row's.
bool fullLine(int type, int nextType) {
    // The two lists differ in 4 and 14: such a row gets a full line above it, drawn by the row
    // before, but not below it on its own account. Type 0, used where there is no row, is in
    // neither list.
    static const QList<int> own = {1, 6, 9, 11, 15, 16, 17};
    static const QList<int> next = {1, 4, 6, 9, 11, 14, 15, 16, 17};
    return own.contains(type) || next.contains(nextType);
}

} // namespace

CalculatorsViewController::CalculatorsViewController(qint64 fromType) : fromType_(fromType) {
    setTitle(QStringLiteral("购车计算器"));
    // The hook closes the loop from a model choice back to the screen: the model calls it, and
    // pressCountX then calls count on that same model. It captures this, so it must not be called
    // after the screen is gone.
    model_.setRecountHook([this] { pressCountX(); });
    buildActions();
}

// Gives null for a tab outside 1 to 3, so callers have to check before using the table.
TableView* CalculatorsViewController::tableOfTab(int tab) const {
    return tab >= FullAmount && tab <= Insurance ? tables_.at(tab - 1) : nullptr;
}

const ItemViewManager::Rows& CalculatorsViewController::rowsOfTab(int tab) const {
    // Static because a reference to it is returned and has to outlive the call.
    static const ItemViewManager::Rows none;
    return tab >= FullAmount && tab <= Insurance ? rows_.at(tab - 1) : none;
}

// The reverse of tableOfTab. It gives 0 for a table not yet stored in tables_, so a table that
// queries its data source while initTableView is still setting it up is answered with one empty
// row.
int CalculatorsViewController::tabOf(const TableView* table) const {
    for (int tab = FullAmount; tab <= Insurance; ++tab) {
        if (tables_.at(tab - 1) == table) {
            return tab;
        }
    }
    return 0;
}

// ---- building ---------------------------------------------------------------------------

void CalculatorsViewController::viewDidLoad() {
    KQTableViewController::viewDidLoad();
    setTouchNavBack(false);
    navigationItem()->setLeftBarButtonItem(createBackBarButtonItemTarget(this, [this] { pressBack(); }));
    initCusomNavigationBar();
    initTableView();
    // Needs initTableView to have run. No rows are built here: until showTab has run for a tab,
    // its table has just the empty last row.
    curTableView_ = tables_.at(0);
    // A tap anywhere ends editing; the tapped view still gets its tap.
    TapGestureRecognizer::addPassingThrough(view(), this, [this] { endEditing(); });
}

void CalculatorsViewController::viewWillAppear(bool animated) {
    KQTableViewController::viewWillAppear(animated);
    setTouchNavBack(false);
}

void CalculatorsViewController::initCusomNavigationBar() {
    // The screen is pushed onto the main stack's dark bar: its title and "清空" are drawn in the
    // bar's light ink, as on the other screens pushed there, beside the white back arrow.
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(title()));
    topView_ = new View(QRectF(0, 0, view()->bounds().width(), kTopHeight));
    topView_->setBackgroundColor(Qt::transparent);
    // Centred in the strip: with a view 375 wide, the control starts at (375 - 300) / 2 = 37.5.
    segmentedButton_ = new KQSegmentedButton(QRectF((topView_->frame().width() - 300) / 2, 15, 300, 31));
    segmentedButton_->titles(
        {QStringLiteral("全款购车"), QStringLiteral("贷款购车"), QStringLiteral("保险计算")}, 0,
        [this](qint64 index) {
            // Stores the typed value before the new tab's rows are built from the model; the other
            // way round, an uncounted tab would be drawn with the old value. The segment index is
            // one less than the tab number, hence the + 1 below.
            endEditing();
            curTableView_ = tables_.at(std::clamp<qint64>(index, 0, 2));
            showTab(int(index) + 1);
        });
    segmentedButton_->setSelectedIndex(0);
    topView_->addSubview(segmentedButton_);
    view()->addSubview(topView_);
}

void CalculatorsViewController::initTableView() {
    const QRectF area = view()->bounds();
    // The view also spans the height of the status and navigation bars, so both come off along
    // with the strip above the tables; otherwise the last rows would end below the screen.
    const double height = area.height() - Screen::StatusBarHeight - NavigationBar::Height - kTopHeight;
    for (int index = 0; index < 3; ++index) {
        auto* table = new UITableViewWrapper(QRectF(0, kTopHeight, area.width(), height));
        table->setBackgroundColor(KQFlatSettings::sharedInstance().tableViewHeaderBackGroundColor());
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setAllowsSelection(false);
        table->setDataSource(this);
        table->setDelegate(this);
        table->setWrapperDelegate(this);
        // Matches the segment selected at the start, index 0.
        table->setVisible(index == 0);
        view()->addSubview(table);
        tables_.at(index) = table;
    }
}

// Maps action names to handlers. Names are matched exactly, including the trailing colon that some
// have and others lack, so a name changed here must change where the rows send it too.
void CalculatorsViewController::buildActions() {
    // Makes a handler that opens a picker. The labels and the current index are passed as
    // functions and evaluated at the tap, so the picker preselects the present choice and not the
    // one from when the screen was constructed.
    const auto chooser = [this](const char* title, std::function<QStringList()> labels,
                                std::function<qint64()> current, std::function<void(int)> chosen) {
        // Copies the functions, since the handler outlives this call; the title stays a bare
        // pointer, which is fine for string literals.
        return [=, this](QObject*) { choose(QString::fromUtf8(title), labels(), current(), chosen); };
    };
    // Takes a pointer to a slot member instead of a value, so the index is read from whichever
    // preset is current at the tap. The slots keep indexes as text, hence the conversion.
    const auto slotIndex = [this](QString InsuranceSlots::*index) {
        return [this, index] { return A::integerValue(model_.currentSlots().*index); };
    };
    actions_ = {
        {"pressCount:", [this](QObject*) { pressCount(); }},
        {"pressClear:", [this](QObject*) { pressClear(); }},
        {"pressChooseCheChuanShiYongShui:",
         chooser(
             "请选择排量", T::radioPannelDataCheChuanShiYongShuiName,
             [this] { return model_.getBaseVehicleVesselUsedTaxNameIndex(); },
             [this](int k) { model_.chooseCheChuanShiYongShui(k); })},
        {"pressChooseCompulsoryInsurance:",
         chooser(
             "请选择座位数", T::radioPannelDataCompulsoryInsuranceName,
             [this] { return model_.getBaseCompulsoryInsuranceNameIndex(); },
             [this](int k) { model_.chooseCompulsoryInsurance(k); })},
        {"pressChooseShouFuKuan:", chooser(
                                       "请选择首付款比例", T::radioPannelDataDownPaymentRateName,
                                       [this] { return model_.getDownPaymentRateIndex(); },
                                       [this](int k) { model_.chooseShouFuKuan(k); })},
        {"pressChooseHuanKuanNianXian:",
         [this](QObject* sender) {
             // This choice has no picker: the button's tag carries it straight to the model. A
             // sender that is not a View is ignored.
             if (auto* button = qobject_cast<View*>(sender)) {
                 model_.chooseHuanKuanNianXian(button->tag());
             }
         }},
        {"pressChooseThirdPartyLiabilityInsurance:",
         chooser("请选择第三者责任险投保数额", T::radioPannelDataThirdPartyLiabilityInsuranceName,
                 slotIndex(&InsuranceSlots::thirdPartyLiabilityInsuranceIndex),
                 [this](int k) { model_.chooseThirdPartyLiabilityInsurance(k); })},
        {"pressChooseBreakageOfWindscreenInsurance:",
         chooser("请选择玻璃产地", T::radioPannelDataBoLiDanDuPoSuiXian,
                 slotIndex(&InsuranceSlots::breakageOfWindscreenInsuranceIndex),
                 [this](int k) { model_.chooseBreakageOfWindscreenInsurance(k); })},
        {"pressChooseBodyScratchInsurance:",
         chooser("请选择车身划痕险投保数额", T::radioPannelDataCheShenHuaHenName,
                 slotIndex(&InsuranceSlots::bodyScratchInsuranceIndex),
                 [this](int k) { model_.chooseBodyScratchInsurance(k); })},
        {"pressBaseInsurance", [this](QObject*) { model_.pressBaseInsurance(); }},
        {"pressEconomicInsurance", [this](QObject*) { model_.pressEconomicInsurance(); }},
        {"pressCompleteInsurance", [this](QObject*) { model_.pressCompleteInsurance(); }},
        {"pressCustom", [this](QObject*) { model_.pressCustom(); }},
        {"switchValueChangeTextTextArrow:",
         [this](QObject* sender) {
             // The model learns which cover was switched from the row's visible label, so
             // rewording a label affects this lookup as well as the display.
             if (auto* row = qobject_cast<TextTextActionView*>(sender)) {
                 model_.switchValueChangeTextTextArrow(row->textLabel()->text());
             }
         }},
        {"switchValueChange:",
         [this](QObject* sender) {
             if (auto* row = qobject_cast<TextTextView*>(sender)) {
                 model_.switchValueChange(row->preLabel()->text());
             }
         }},
    };
}

// ---- tabs -------------------------------------------------------------------------------

void CalculatorsViewController::pressFullAmountBtn() {
    showTab(FullAmount);
}

void CalculatorsViewController::pressLoanBtn() {
    showTab(Loan);
}

void CalculatorsViewController::pressInsuranceBtn() {
    showTab(Insurance);
}

// Makes a tab current, shows its table alone and rebuilds its rows from the model. The other tabs
// keep their old row lists until they are shown in turn, so switching must go through here. The
// tab has to be 1 to 3, as it indexes the arrays unchecked.
void CalculatorsViewController::showTab(int tab) {
    // Called for its effect: asking for the view loads it, so viewDidLoad has created the tables
    // even if a tab is picked before the screen is shown.
    view();
    curTab_ = tab;
    for (int other = FullAmount; other <= Insurance; ++other) {
        tables_.at(other - 1)->setVisible(other == tab);
    }
    // A finished count takes precedence over the name: a counted model gets the result rows even
    // without a car name. Before a count, the name decides between the plain rows and those with a
    // notice.
    const bool named = !model_.getCarName().isEmpty();
    using M = ItemViewManager;
    switch (tab) {
    case FullAmount:
        rows_.at(0) = model_.hadCount() ? M::typesFullAmountResult(model_)
                      : named           ? M::typesFullAmount(model_)
                                        : M::typesFullAmoutHadNotice(model_);
        break;
    case Loan:
        rows_.at(1) = model_.hadCount() ? M::typesLoanResult(model_)
                      : named           ? M::typesLoan(model_)
                                        : M::typesLoanHadNotice(model_);
        break;
    default:
        rows_.at(2) = model_.hadCount() ? M::typesInsuranceResult(model_)
                      : named           ? M::typesInsurance(model_)
                                        : M::typesInsuranceHadNotice(model_);
        break;
    }
    // After the event that changed the rows: the row that sent it is part of the table.
    QPointer<TableView> table = tables_.at(tab - 1);
    // The guarded pointer covers the table being destroyed before the queued call runs. The row
    // list has already changed by then, so the table may still ask for rows of the old list; the
    // bounds checks in the data source methods answer those.
    Dispatch::main(this, [table] {
        if (table) {
            table->reloadData();
        }
    });
}

// Serves both as the model's recount hook and as the follow-up to an edited field. With no valid
// current tab it skips the count as well as the redraw.
void CalculatorsViewController::pressCountX() {
    if (curTab_ < FullAmount || curTab_ > Insurance) {
        return;
    }
    model_.count();
    showTab(curTab_);
}

// ---- compute and reset ------------------------------------------------------------------

void CalculatorsViewController::pressCount() {
    // Comes before the price check, so the clear button appears even when the count is refused for
    // want of a price.
    showRightBtn();
    // The price being typed counts: its field may still be editing when the button fires.
    endEditing();
    // The first count happens here, since storeField does not recount until the model is marked as
    // counted. The model redraws through the hook, so success needs no further step.
    if (!model_.pressCountExt()) {
        (new AlertView(QStringLiteral("温馨提示"), QStringLiteral("请输入裸车价格"),
                       QStringLiteral("知道了")))
            ->show();
    }
}

void CalculatorsViewController::showRightBtn() {
    auto* item = new BarButtonItem(QStringLiteral("清空"));
    // The item's view need not be a Button; if it is not, its colour is left alone.
    if (auto* button = qobject_cast<Button*>(item->view())) {
        button->setTitleColor(KQFlatSettings::navigationTitle());
    }
    connect(item, &BarButtonItem::triggered, this, &CalculatorsViewController::pressReset);
    navigationItem()->setRightBarButtonItem(item);
}

void CalculatorsViewController::removeRightBtn() {
    navigationItem()->setRightBarButtonItem(nullptr);
}

void CalculatorsViewController::pressReset() {
    endEditing();
    auto* alert = new ThemedAlertView(KQFlatSettings::brandOrange(), QStringLiteral("温馨提示"),
                                      QStringLiteral("确定恢复为默认状态?"), QStringLiteral("取消"),
                                      {QStringLiteral("确定")});
    // Having the screen as context drops the connection with it, so a late answer cannot reach a
    // destroyed screen. Index 1 is the confirming button; any other answer leaves the figures as
    // they are, though the open field has been stored.
    connect(alert, &ChoiceOverlay::clickedButtonAtIndex, this, [this](int index) {
        if (index == 1) {
            pressClear();
            removeRightBtn();
        }
    });
    alert->show();
}

// Also reached directly by the "pressClear:" row action, without the question pressReset asks. The
// model is cleared first because showing the first tab builds its rows from it; the segment is
// then moved to match.
void CalculatorsViewController::pressClear() {
    model_.pressClear();
    curTableView_ = tables_.at(0);
    pressFullAmountBtn();
    segmentedButton_->setSelectedIndex(0);
}

void CalculatorsViewController::pressBack() {
    // The stack is kept in a local variable because it is still needed after the pop, when this
    // screen no longer belongs to it.
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
        stack->setNavigationBarHidden(false);
    }
}

// Opens a single-choice sheet with the current index preselected. The handler gets an index into
// labels, which the model then applies to the value list aligned with them.
void CalculatorsViewController::choose(const QString& title, const QStringList& labels, qint64 current,
                                       std::function<void(int)> chosen) {
    // The sheet lives in the window and may outlast the screen.
    auto* sheet = new CustomActionSheet(title, labels, {int(current)}, guarded(this, std::move(chosen)),
                                        nullptr, [] {});
    sheet->showInView(view());
}

// ---- rows' events -----------------------------------------------------------------------

void CalculatorsViewController::performAction(const QString& action, QObject* sender) {
    const auto handler = actions_.constFind(action);
    if (handler == actions_.cend()) {
        return;
    }
    // Must come before the handler. Typed text stored afterwards could overwrite what the handler
    // has just set, such as a compulsory insurance amount from the seat picker.
    endEditing();
    (*handler)(sender);
}

void CalculatorsViewController::adoptTextField(TextField* field) {
    // A cut price would be a plausible wrong one, and the totals would be worked from it.
    LimitInput::limit(field, kFieldLimit, LimitInput::PasteRule::RefuseWhole);
    connect(field, &TextField::editingDidBegin, this, [this, field] { fieldDidBeginEditing(field); });
    // A text change marks the field too, so an edit that arrives without a begin event is still
    // stored.
    connect(field, &TextField::textDidChange, this, [this, field] { editingField_ = field; });
    connect(field, &TextField::editingDidEnd, this, [this, field] {
        // Skips a field that endEditing has already stored and released, so one edit is not stored
        // and recounted twice.
        if (editingField_ == field) {
            editingField_ = nullptr;
            storeField(field);
        }
    });
}

void CalculatorsViewController::endEditing() {
    if (TextField* field = editingField_) {
        // Cleared before the focus is given up, because that can raise editingDidEnd, whose
        // handler would otherwise store the field again. The field remains usable after
        // storeField, as the reload that may follow is queued and not run at once.
        editingField_ = nullptr;
        storeField(field);
        field->resignFirstResponder();
    }
}

void CalculatorsViewController::hideKeyBoard() {
    endEditing();
}

// Records the field for endEditing, then finds the visible row that contains it and moves the
// table as the keyboard rule asks.
void CalculatorsViewController::fieldDidBeginEditing(TextField* field) {
    editingField_ = field;
    TableView* table = tableOfTab(curTab_);
    if (!table) {
        return;
    }
    for (TableViewCell* cell : table->visibleCells()) {
        if (!field->isDescendantOfView(cell)) {
            continue;
        }
        const std::optional<IndexPath> path = table->indexPathForCell(cell);
        if (!path) {
            return;
        }
        const QRectF row = table->rectForRowAtIndexPath(*path);
        // The row's top is in content coordinates, so the rule needs the scroll offset as well: a
        // top of 500 at an offset of 200 is drawn 300 below the table's upper edge.
        const auto move = CalculatorKeyboardRule::move(row.top(), table->contentOffset().y(),
                                                       System::getApplicationHeight());
        // A move of any other kind leaves the table where it is.
        if (move.kind == CalculatorKeyboardRule::Move::Kind::RowToTop) {
            table->scrollToRowAtIndexPath(*path, TableView::ScrollPosition::Top, true);
        } else if (move.kind == CalculatorKeyboardRule::Move::Kind::ContentOffset) {
            table->setContentOffset(QPointF(table->contentOffset().x(), move.offsetY), true);
        }
        return;
    }
}

// Turns the typed text into a bounded whole number, stores it under the field's tag and writes the
// model's value back, so the field shows what the totals are worked from.
void CalculatorsViewController::storeField(TextField* field) {
    const QString text = field->text();
    const qint32 number = A::toInt32(A::integerValue(text));
    switch (field->tag()) {
    case BarePriceField:
        // An emptied price is stored as empty text and not as a number, keeping the model's
        // meaning of nothing entered. The other three fields have no such case.
        model_.setBarePrice(text.isEmpty() ? QString() : Protect::protectBigThanZero(number));
        field->setText(model_.getBarePrice());
        break;
    case LicenseCostField:
        // This field has an upper bound of its own, as eight digits could exceed 10000000.
        model_.setBaseBuyLicenseCost(Protect::protect(number, 0, kLicenseCostMax));
        field->setText(model_.getBaseBuyLicenseCost());
        break;
    case VehicleTaxField:
        model_.setBaseVehicleVesselUsedTax(Protect::protectBigThanZero(number));
        field->setText(model_.getBaseVehicleVesselUsedTax());
        break;
    case CompulsoryField:
        model_.setBaseCompulsoryInsuranceCost(Protect::protectBigThanZero(number));
        field->setText(model_.getBaseCompulsoryInsuranceCost());
        break;
    default:
        break;
    }
    // Before the first count an edit is just stored; afterwards it updates the figures at once.
    if (model_.hadCount()) {
        pressCountX();
    }
}

// ---- tables -----------------------------------------------------------------------------

int CalculatorsViewController::numberOfRowsInSection(TableView* tableView, int) {
    const int tab = tabOf(tableView);
    // One more than the list: the last row is empty.
    return tab == 0 ? 1 : int(rowsOfTab(tab).size()) + 1;
}

double CalculatorsViewController::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    const ItemViewManager::Rows& rows = rowsOfTab(tabOf(tableView));
    // The extra last row has no entry in the list and gets height 0: with 9 entries, rows 0 to 8
    // have their type's height and row 9 has none.
    return indexPath.row < rows.size() ? ItemViewManager::heightOfItem(rows.at(indexPath.row).type()) : 0;
}

// Builds a new cell on each request instead of reusing one, so nothing from another row can linger
// in it; what has to survive a reload must be in the model.
TableViewCell* CalculatorsViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                const IndexPath& indexPath) {
    const ItemViewManager::Rows& rows = rowsOfTab(tabOf(tableView));
    const int row = indexPath.row;
    const int type = row < rows.size() ? rows.at(row).type() : 0;
    // Looks one row ahead because the line below this row also depends on what follows. After the
    // last listed row the type is 0.
    const int nextType = row + 1 < rows.size() ? rows.at(row + 1).type() : 0;
    auto* cell = new TableViewCell;
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->contentView()->setBackgroundColor(KQFlatSettings::lightGrey());
    // The empty last row passes through here as well, with type 0 and no elements. The view is
    // used straight away, so the factory has to return one for that type too.
    View* rowView = ItemViewFactory::createItemView(
        type, row < rows.size() ? rows.at(row).elements() : QVariantList(), this);
    cell->contentView()->addSubview(rowView);
    const QRectF frame = rowView->frame();
    const bool noLine = type == ItemViewTypeCountBtn || type == ItemViewTypeClearBtn;
    // The line lies inside the row's bottom edge: a row 44 high has it at 43.5. An inset line
    // starts at 15 but keeps the full width, so it still reaches the right edge. Count and clear
    // buttons get a line of width 0.
    auto* line = new Label(
        QRectF(fullLine(type, nextType) ? 0 : 15, frame.height() - 0.5, noLine ? 0 : frame.width(), 0.5));
    line->setBackgroundColor(KQFlatSettings::separatorGrey());
    cell->contentView()->addSubview(line);
    return cell;
}
