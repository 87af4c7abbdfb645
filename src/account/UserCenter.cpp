/*
 * Ties the stored menu order, the table, the row drag and the session's notifications together.
 * The table asks this class for its rows, and each answer is worked out from the menu at that
 * moment, so a change to the order needs only a reload to show. A tap goes from row to title to
 * screen, and the screens it opens all go through one push method. The marks on the cells are read
 * from the user defaults, while two cached flags serve to notice a change and, for the version
 * entry, to choose the alert.
 */
#include "account/UserCenter.h"

#include "account/AboutUsViewController.h"
#include "account/AccountNotifications.h"
#include "account/ChangePwdViewController.h"
#include "account/EditeProfileViewController.h"
#include "account/TableFooterView.h"
#include "account/TableHeaderView.h"
#include "account/UserCenterCell.h"
#include "account/UserCenterOpeners.h"
#include "account/UserCenterRowDrag.h"
#include "data/net/NetNotifications.h"
#include "kit/base/QuickRecordClearance.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "session/SetupManager.h"
#include "util/AppNotifications.h"
#include "util/ReportManager.h"

UserCenter::UserCenter(QObject* parent) : TableViewController(TableView::Style::Plain, parent) {}

void UserCenter::viewDidLoad() {
    TableViewController::viewDidLoad();
    logouted_ = false;
    userCenterUserDefaults_ = &UserDefaults::standard();
    // Loaded before the drag and the table setup below, because the row callbacks dereference the
    // optional menu without testing it.
    menu_ = UserCenterMenu::load(*userCenterUserDefaults_);

    TableView* table = tableView();
    // Called once for each single-row move: the new order is stored first, then the reload draws
    // the rows from it. The drag looks its cells up again after this, since the reload may give a
    // row another cell.
    rowDrag_ = new UserCenterRowDrag(table, [this](int source, int neighbour) {
        menu_->exchange(source, neighbour, *userCenterUserDefaults_);
        tableView()->reloadData();
    });
    // The cells draw their own rule, so the table's separators would double it.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    footerView_ = new TableFooterView(table->bounds().width());
    table->setTableFooterView(footerView_);
    QuickRecordClearance::addInset(table);
    table->setSectionFooterHeight(0);
    table->setBackgroundColor(KQFlatSettings::userCenterBackground());
    observe();

    headerView_ = new TableHeaderView(table->bounds().width());
    table->setTableHeaderView(headerView_);
    headerView_->refreshUserCenterHeaderView();
    auto* tap = new TapGestureRecognizer;
    headerView_->addGestureRecognizer(tap);
    connect(tap, &GestureRecognizer::action, this, &UserCenter::openProfileEditor);

    SetupManager::shareInstance().updateSetupInfoMore();
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kLogoutNotification, [this](const Notification&) { logouted_ = true; });
    center.addObserver(this, kLoginNotification, [this](const Notification&) {
        // A login redraws the header only when a logout was seen before it. Clearing the flag
        // makes a second login notification without another logout do nothing.
        if (logouted_) {
            logouted_ = false;
            headerView_->refreshUserCenterHeaderView();
        }
    });
}

void UserCenter::observe() {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kIMUnreadChangedNotification,
                       [this](const Notification&) { updateIsHadSystemUpdate(); });
    center.addObserver(this, kIMUnreadChangedMoreNotification,
                       [this](const Notification&) { updateIsHadVersionUpdate(); });
}

// Compares the stored mark with the last one seen and reloads only on a difference, so repeated
// unread notifications with the same state cost no redraw. The version method below works the same
// way on its own key.
void UserCenter::updateIsHadSystemUpdate() {
    const bool stored = userCenterUserDefaults_->boolValue(SetupManager::kNoticeUpdateKey);
    if (stored != isHadSystemUpdate_) {
        isHadSystemUpdate_ = stored;
        tableView()->reloadData();
    }
}

void UserCenter::updateIsHadVersionUpdate() {
    const bool stored = userCenterUserDefaults_->boolValue(SetupManager::kVersionUpdateKey);
    if (stored != isHadVersionUpdate_) {
        isHadVersionUpdate_ = stored;
        tableView()->reloadData();
    }
}

// Reached through the delegate set in openProfileEditor(); the header takes the edited values from
// the session's user again.
void UserCenter::editeProfileSuccess() {
    headerView_->refreshUserCenterHeaderView();
    SetupManager::shareInstance().updateSetupInfoMore();
}

int UserCenter::numberOfRowsInSection(TableView*, int) {
    return UserCenterMenu::kRowCount;
}

TableViewCell* UserCenter::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    auto* cell = qobject_cast<UserCenterCell*>(
        tableView->dequeueReusableCellWithIdentifier(UserCenterCell::kReuseIdentifier));
    // Nothing suitable to reuse yet, so a cell is made; its constructor gives it the identifier
    // asked for above, which lets later calls find it.
    if (!cell) {
        cell = new UserCenterCell;
    }
    const int row = indexPath.row;
    if (menu_->isNullRow(row)) {
        cell->showSpacer();
    } else {
        const QString title = menu_->titleAtRow(row);
        // The entry is recognised by its title, not its row, because dragging changes the rows.
        // Only these two titles can carry a mark, each from its own key.
        const bool marked = (title == UserCenterMenu::kVersion &&
                             userCenterUserDefaults_->boolValue(SetupManager::kVersionUpdateKey)) ||
                            (title == UserCenterMenu::kNotices &&
                             userCenterUserDefaults_->boolValue(SetupManager::kNoticeUpdateKey));
        cell->showEntry(title, UserCenterMenu::getImageNameForCell(title), marked);
    }
    // Alpha is set both ways on each call: a reused cell may have been faded out by the drag and
    // would otherwise stay invisible in its new row. The null test covers a table that asks for
    // cells before the drag exists.
    cell->setAlpha(rowDrag_ && rowDrag_->hidesCellOfRow(row) ? 0 : 1);
    return cell;
}

double UserCenter::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    // With seven entries, the spacer and the section header, the rows take 7 * 43 + 15 + 15 = 331
    // points, wherever the spacer lies.
    return menu_->isNullRow(indexPath.row) ? kSpacerHeight : kEntryHeight;
}

double UserCenter::heightForHeaderInSection(TableView*, int) {
    return kSectionHeaderHeight;
}

View* UserCenter::viewForHeaderInSection(TableView*, int) {
    auto* blank = new View;
    blank->setBackgroundColor(KQFlatSettings::userCenterBackground());
    return blank;
}

bool UserCenter::shouldHighlightRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return !menu_->isNullRow(indexPath.row);
}

void UserCenter::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!menu_->isNullRow(indexPath.row)) {
        openEntry(menu_->titleAtRow(indexPath.row));
    }
}

// Chooses the screen by title, so the choice holds in any row order. A title that matches none of
// the entries, which a stored list could contain because only its length is checked, opens
// nothing.
void UserCenter::openEntry(const QString& title) {
    if (title == UserCenterMenu::kCalculator) {
        ReportManager::r_clickMorePage_CalcPage();
        push(UserCenterOpeners::calculator());
    } else if (title == UserCenterMenu::kCalendar) {
        push(UserCenterOpeners::calendar());
    } else if (title == UserCenterMenu::kTemplates) {
        ReportManager::r_clickMorePage_Template();
        push(UserCenterOpeners::templates());
    } else if (title == UserCenterMenu::kChangePassword) {
        push(new ChangePwdViewController);
    } else if (title == UserCenterMenu::kNotices) {
        ReportManager::r_clickMorePage_SYSIMList();
        push(UserCenterOpeners::notices());
        // Cleared before the reload, because the cells read the mark from this key; the other
        // order would draw the old mark again.
        userCenterUserDefaults_->set(SetupManager::kNoticeUpdateKey, 0);
        tableView()->reloadData();
        SetupManager::shareInstance().updateTabBarMoreHongDian();
    } else if (title == UserCenterMenu::kVersion) {
        ReportManager::r_clickMorePage_Update();
        showVersionAlert();
    } else if (title == UserCenterMenu::kAbout) {
        ReportManager::r_clickMorePage_AboutUs();
        push(new AboutUsViewController);
    }
}

void UserCenter::showVersionAlert() {
    const SetupManager& setup = SetupManager::shareInstance();
    // Decided by the cached flag, which changes only in updateIsHadVersionUpdate(), not by a fresh
    // read of the defaults.
    if (!isHadVersionUpdate_) {
        AlertPresenter::current()->show(
            {QStringLiteral("提示"), QStringLiteral("当前已经是最新版本!"), {QStringLiteral("知道了")}},
            [](int) {});
        return;
    }
    const QString info = setup.setupInfoData ? setup.setupInfoData->Info : QString();
    AlertPresenter::current()->show(
        {QStringLiteral("更新提示"), info, {QStringLiteral("取消"), QStringLiteral("更新")}}, [](int index) {
            // Setup data is fetched again when a button is pressed, as it may have changed while
            // the alert was open. Index 1 is the second button, the update; cancelling or having
            // no data opens nothing.
            const auto& data = SetupManager::shareInstance().setupInfoData;
            if (index == 1 && data) {
                SetupManager::openUpdateAddress(data->AppUpaddress);
            }
        });
}

void UserCenter::openProfileEditor() {
    auto* editor = new EditeProfileViewController;
    // Set before the push, since push() may delete the screen when there is no stack.
    editor->setDelegate(this);
    push(editor);
}

// Takes over the screen: it goes to the stack or, with no stack to hold it, is deleted here so
// that it does not leak. Callers must not use the pointer afterwards.
void UserCenter::push(ViewController* screen) {
    if (NavigationController* stack = mainStack()) {
        stack->pushViewController(screen, true);
    } else {
        delete screen;
    }
}

NavigationController* UserCenter::mainStack() const {
    TabBarController* tabs = tabBarController();
    NavigationController* outer = tabs ? tabs->navigationController() : nullptr;
    // The tabs' own stack wins, so a pushed screen covers the tab bar's controller as a whole; the
    // nearest stack is used only without tabs or when the tabs lie in none.
    return outer ? outer : navigationController();
}
