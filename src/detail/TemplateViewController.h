#pragma once

#include "kit/base/BaseNavigationController.h"
#include "kit/base/BaseTableController.h"
#include "kit/widgets/SwipeButtonCellDelegate.h"

#include <QPointer>
#include <QVariantList>

class Button;

// "短信模板": the salesperson's SMS templates, one section each, read from their list every time
// the screen shows. A tap opens the template in the editor, "+" opens the editor for a new one,
// and a row swiped left offers "删除".
//
// A delete leaves the screen at once and reaches the stored list only when the server has
// confirmed it, by the template's id (rows may have moved while the request was out). A refused
// delete puts the stored list back on screen, so that nothing on screen points at a position
// the stored list no longer agrees with.
//
// The stack's drag-to-go-back would take the drags meant for the list: it is off while the
// list is dragged, and on again once the finger lifts.
class TemplateViewController : public BaseTableController, public SwipeButtonCellDelegate {
    Q_OBJECT
public:
    static constexpr unsigned kSmsTemplateType = 2;
    static constexpr double kDeleteFailedSeconds = 3;
    static constexpr double kReloadAfterDeleteSeconds = 0.3;

    explicit TemplateViewController(QObject* parent = nullptr);

    const QVariantList& templateArray() const { return templateArray_; }
    Button* addButton() const { return addButton_; }
    // The stack the screen was pushed on, kept to switch its drag-to-go-back.
    BaseNavigationController* baseNavi() const { return baseNavi_; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    double heightForFooterInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int index) override;
    bool swipeButtonCellShouldHideOtherRows(SwipeButtonCell* cell) override;

    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    void scrollViewWillEndDragging(ScrollView* scrollView, const QPointF& velocity) override;

    void pressAddTemplate();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;
    BarButtonItem* createRightButton() override;

private:
    void reloadFromFile();
    void deleteTemplateInSection(int section);
    void pressBack();
    void setBackPanEnabled(bool enabled);

    QPointer<BaseNavigationController> baseNavi_;
    QVariantList templateArray_;
    Button* addButton_ = nullptr;
};
