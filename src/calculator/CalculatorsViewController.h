#pragma once

#include "calculator/CalculatorModel.h"
#include "calculator/ItemViewEventTarget.h"
#include "calculator/ItemViewManager.h"
#include "calculator/UITableViewWarpperDelegate.h"
#include "kit/base/KQTableViewController.h"

#include <QHash>
#include <QPointer>

#include <array>
#include <functional>

class KQSegmentedButton;
class NumberInputView;
class TextField;
class UITableViewWrapper;

// "购车计算器": the car-purchase calculator in three tabs (full payment, loan, insurance), each
// a table of the rows ItemViewManager lists, drawn by ItemViewFactory. Before the first "计算"
// a tab shows its inputs; afterwards its results, and every choice recomputes at once. The
// screen is the rows' event target and the delegate of their fields.
class CalculatorsViewController : public KQTableViewController,
                                  public ItemViewEventTarget,
                                  public UITableViewWarpperDelegate {
    Q_OBJECT
public:
    enum Tab { FullAmount = 1, Loan = 2, Insurance = 3 };

    // `fromType` is where the screen was opened from; kept, not read.
    explicit CalculatorsViewController(qint64 fromType);

    CalculatorModel& model() { return model_; }
    int curTab() const { return curTab_; }
    TableView* tableOfTab(int tab) const;
    TableView* curTableView() const { return curTableView_; }
    KQSegmentedButton* segmentedButton() const { return segmentedButton_; }
    // The place kept for the numeric keypad; the fields type with the system's number pad, so
    // it stays empty.
    NumberInputView* numberInputView() const { return numberInputView_; }
    const ItemViewManager::Rows& rowsOfTab(int tab) const;

    // The tabs: show one and rebuild its rows.
    void pressFullAmountBtn();
    void pressLoanBtn();
    void pressInsuranceBtn();
    // Recompute and redraw the shown tab.
    void pressCountX();
    // "计算".
    void pressCount();
    // "清空": asks first.
    void pressReset();
    void pressClear();
    // Ends the edit under way, storing the field's value first.
    void endEditing();

    // UITableViewWarpperDelegate: a table asking for the keyboard to go ends the edit.
    void hideKeyBoard() override;

    // ItemViewEventTarget.
    void performAction(const QString& action, QObject* sender) override;
    void adoptTextField(TextField* field) override;

    // TableViewDataSource and TableViewDelegate.
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void p_setupTheTableView() override {}

private:
    using Handler = std::function<void(QObject* sender)>;

    void initCusomNavigationBar();
    void initTableView();
    void buildActions();
    void showTab(int tab);
    int tabOf(const TableView* table) const;
    void removeRightBtn();
    void showRightBtn();
    // A single-choice picker over `labels`, `current` preselected.
    void choose(const QString& title, const QStringList& labels, qint64 current,
                std::function<void(int)> chosen);
    void fieldDidBeginEditing(TextField* field);
    void storeField(TextField* field);
    void pressBack();

    CalculatorModel model_;
    qint64 fromType_;
    int curTab_ = FullAmount;
    std::array<UITableViewWrapper*, 3> tables_{};
    std::array<ItemViewManager::Rows, 3> rows_;
    QPointer<TableView> curTableView_;
    View* topView_ = nullptr;
    KQSegmentedButton* segmentedButton_ = nullptr;
    NumberInputView* numberInputView_ = nullptr;
    QHash<QString, Handler> actions_;
    // The field whose typed value is not stored yet.
    QPointer<TextField> editingField_;
};
