#pragma once

#include "account/EditeProfileDelegate.h"
#include "account/TableFooterView.h"
#include "account/TableHeaderView.h"
#include "account/UserCenterMenu.h"
#include "platform/ui/TableViewController.h"

#include <QPointer>

#include <optional>

class KeyValueFile;
class NavigationController;
class UserCenterRowDrag;

// The "我的" tab: the salesperson's header, which opens the profile editor; a menu of seven
// entries and a blank spacer row that a press and drag reorders; red "new" marks on the
// notice and version entries; the sign-out footer. Every screen it opens is pushed on the
// stack that holds the tabs. It lives for the process: a sign-out only marks it, and the next
// sign-in redraws the header for whoever signed in.
class UserCenter : public TableViewController, public EditeProfileDelegate {
    Q_OBJECT
public:
    static constexpr double kEntryHeight = 43;
    static constexpr double kSpacerHeight = 15;
    static constexpr double kSectionHeaderHeight = 15;

    explicit UserCenter(QObject* parent = nullptr);

    const QStringList& dataForCell() const { return menu_->dataForCell(); }
    int nullIndexPath() const { return menu_->nullRow(); }
    bool isHadSystemUpdate() const { return isHadSystemUpdate_; }
    bool isHadVersionUpdate() const { return isHadVersionUpdate_; }
    bool logouted() const { return logouted_; }
    TableHeaderView* headerView() const { return headerView_; }
    TableFooterView* footerView() const { return footerView_; }
    UserCenterRowDrag* rowDrag() const { return rowDrag_; }

    void editeProfileSuccess() override;
    void updateIsHadSystemUpdate();
    void updateIsHadVersionUpdate();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void observe();
    void openEntry(const QString& title);
    void showVersionAlert();
    void openProfileEditor();
    void push(ViewController* screen);
    // The stack the tabs lie in, where the menu's screens go; this screen's own stack when it
    // is not inside tabs.
    NavigationController* mainStack() const;

    KeyValueFile* userCenterUserDefaults_ = nullptr;
    std::optional<UserCenterMenu> menu_;
    bool isHadSystemUpdate_ = false;
    bool isHadVersionUpdate_ = false;
    bool logouted_ = false;
    QPointer<TableHeaderView> headerView_;
    QPointer<TableFooterView> footerView_;
    UserCenterRowDrag* rowDrag_ = nullptr;
};
