/*
 * Fills a table with the stored SMS templates, where a section's number is also the template's
 * position in templateArray_. Each reload replaces that array from FileOperation before the table
 * asks for counts, heights and cells, so these read one and the same list. A tap or the add button
 * sets up an editor and pushes it on the navigation stack. A delete sends the request, shortens
 * the array and animates the section out, while the stored list waits for the server's answer.
 */
#include "detail/TemplateViewController.h"

#include "account/AccountFlowForm.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/FileOperation.h"
#include "detail/TemplateTableViewCell.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace {

// With one row per section, these heights are the gaps between templates: a footer of 15 and the
// next header of 1 leave 16 between two neighbours.
constexpr double kHeaderHeight = 1;
constexpr double kFooterHeight = 15;

// An entry that is not a map, or has no "content", gives an empty string, so the cell and its
// height still get a usable text.
QString contentOf(const QVariant& entry) {
    return entry.toMap().value(QStringLiteral("content")).toString();
}

} // namespace

TemplateViewController::TemplateViewController(QObject* parent)
    : BaseTableController(TableView::Style::Plain, parent) {
    setTitle(QStringLiteral("短信模板"));
}

void TemplateViewController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    initNavigationBarButtonItem();
    view()->setBackgroundColor(KQFlatSettings::screenBackground());
    tableView()->setBackgroundColor(KQFlatSettings::screenBackground());
    tableView()->setScrollEnabled(true);
    // The cast gives null when the screen sits on another kind of navigation controller or on
    // none; switching the back gesture then does nothing.
    baseNavi_ = qobject_cast<BaseNavigationController*>(navigationController());
}

void TemplateViewController::scrollViewWillBeginDragging(ScrollView*) {
    setBackPanEnabled(false);
}

void TemplateViewController::scrollViewWillEndDragging(ScrollView*, const QPointF&) {
    setBackPanEnabled(true);
}

// baseNavi_ is a QPointer, so it turns null when the stack is destroyed. Both checks are needed,
// as the stack may also have no pan gesture to switch.
void TemplateViewController::setBackPanEnabled(bool enabled) {
    if (baseNavi_ && baseNavi_->panGesture()) {
        baseNavi_->panGesture()->setEnabled(enabled);
    }
}

void TemplateViewController::viewWillAppear(bool animated) {
    BaseTableController::viewWillAppear(animated);
    reloadFromFile();
}

View* TemplateViewController::createTitleView() {
    return CommonControl().createTitleViewWithName(title());
}

BarButtonItem* TemplateViewController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] { pressBack(); });
}

BarButtonItem* TemplateViewController::createRightButton() {
    // A word rather than an icon: the bar's only icon-shaped image reads as "more".
    BarButtonItem* item =
        AccountFlowForm::makeRightItem(QStringLiteral("添加"), this, [this] { pressAddTemplate(); });
    // Stays null when the item's custom view is not a Button, so callers of addButton() must check
    // it.
    addButton_ = qobject_cast<Button*>(item->customView());
    return item;
}

// The array has to be replaced before reloadData, because the data source methods below index it
// by section while the table rebuilds.
void TemplateViewController::reloadFromFile() {
    templateArray_ = FileOperation::loadMessages();
    tableView()->reloadData();
}

int TemplateViewController::numberOfSectionsInTableView(TableView*) {
    return int(templateArray_.size());
}

int TemplateViewController::numberOfRowsInSection(TableView*, int) {
    return 1;
}

TableViewCell* TemplateViewController::cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    auto* cell = qobject_cast<TemplateTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(TemplateTableViewCell::kReuseIdentifier));
    // The delegate is set only on a new cell, since a reused one was made here and already has it.
    // The text is set on both paths, as a reused cell still shows its former template.
    if (!cell) {
        cell = new TemplateTableViewCell;
        cell->setDelegate(this);
    }
    // Sections count from 0 and the shown numbers from 1, so section 0 appears as template 1.
    cell->showTemplate(indexPath.section + 1, contentOf(templateArray_.at(indexPath.section)));
    return cell;
}

// Measured from the same text cellForRowAtIndexPath shows; a change to one has to be made in the
// other, or the row's height no longer fits its content.
double TemplateViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return TemplateTableViewCell::heightForContent(contentOf(templateArray_.at(indexPath.section)));
}

double TemplateViewController::heightForHeaderInSection(TableView*, int) {
    return kHeaderHeight;
}

double TemplateViewController::heightForFooterInSection(TableView*, int) {
    return kFooterHeight;
}

void TemplateViewController::didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap entry = templateArray_.at(indexPath.section).toMap();
    auto* editor = new AddOrEditTemplateViewController;
    // The editor is given both the position and the id of the template, and all of it before the
    // push, so that it has its values by the time it comes on screen.
    editor->setIsNew(false);
    editor->setEditIndex(indexPath.section);
    editor->setMsgId(FileOperation::idOf(entry));
    editor->setText(entry.value(QStringLiteral("content")).toString());
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(editor, true);
    }
}

void TemplateViewController::pressAddTemplate() {
    auto* editor = new AddOrEditTemplateViewController;
    editor->setIsNew(true);
    // A new template has no id yet, so 0 is passed, and no edit index is set.
    editor->setMsgId(0);
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(editor, true);
    }
}

void TemplateViewController::pressBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

bool TemplateViewController::swipeButtonCellShouldHideOtherRows(SwipeButtonCell*) {
    return true;
}

void TemplateViewController::swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int) {
    const std::optional<IndexPath> path = tableView()->indexPathForCell(cell);
    // The table may no longer have a path for the cell, and a section may lie outside the array.
    // Returning here keeps the at() and removeAt() calls of the delete within range.
    if (!path || path->section < 0 || path->section >= templateArray_.size()) {
        return;
    }
    // A reused row must come back closed.
    cell->setMenuHidden(true, false);
    deleteTemplateInSection(path->section);
}

void TemplateViewController::deleteTemplateInSection(int section) {
    // The id is read before the entry leaves the array, and the callbacks use it instead of the
    // section number.
    const qint64 templateId = FileOperation::idOf(templateArray_.at(section).toMap());
    RKSHttpRequestSettings::deleteTempleWithId(
        templateId, kSmsTemplateType, UserInfo::signedInUserId(),
        guarded(this,
                [templateId](const MResponseObj&) {
                    // The stored list is loaded again when the answer comes. A template tapped at
                    // position 2 may by then be at 1 because an earlier one was deleted; a
                    // negative index means it is already gone and nothing is removed.
                    const int index = FileOperation::indexOfId(FileOperation::loadMessages(), templateId);
                    if (index >= 0) {
                        FileOperation::deleteMessageForIndex(index);
                    }
                }),
        guarded(this, [this](const QString&) {
            AccountFlowForm::prompt(QStringLiteral("删除失败"), kDeleteFailedSeconds);
            reloadFromFile();
        }));
    // The array must shrink before deleteSections: when section 1 of 3 goes, the table expects
    // numberOfSectionsInTableView to answer 2.
    templateArray_.removeAt(section);
    tableView()->deleteSections({section}, TableView::RowAnimation::Fade);
    // The rows below keep their old numbers until the table is drawn again.
    Dispatch::after(kReloadAfterDeleteSeconds, this, [this] { tableView()->reloadData(); });
}
