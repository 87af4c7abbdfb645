#pragma once

#include "account/AccountFlowWaiting.h"
#include "account/MSearchDealerInfo.h"
#include "account/RegisteInfo.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class RegistView;
class SmsCodeCountdown;

// Registration in three pages: find and pick the dealership, enter name, phone and password
// twice, then ask for an SMS code and enter it. The server creates the account and the flow
// goes back to the sign-in screen, where the new account signs in. The form, password
// included, lives only as long as this screen.
class RegistViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    enum Tag {
        kSearchTag = 0,
        kNameTag = 1,
        kPhoneTag = 2,
        kPasswordTag = 3,
        kCheckPasswordTag = 4,
        kCodeTag = 5
    };
    static constexpr int kPhoneLimit = 11;
    static constexpr int kCodeLimit = 6;
    static constexpr double kRegisterFailureSeconds = 2.5;
    static constexpr double kPageSeconds = 0.3;

    explicit RegistViewController(QObject* parent = nullptr);

    RegistView* registView() const;
    const RegisteInfo& regInfo() const { return regInfo_; }
    QList<MSearchDealerInfo> dealerInfos() const { return dealerInfos_; }
    QString lastString() const { return lastString_; }
    int pageIndex() const { return pageIndex_; }
    BarButtonItem* rightButton() const { return rightButton_; }
    BarButtonItem* leftButton() const { return leftButton_; }
    SmsCodeCountdown* countdown() const { return countdown_; }

    void rightButtonClicked();
    void leftButtonClicked();
    void getMessage();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // A drag of the hit list hides the keyboard.
    void scrollViewDidScroll(ScrollView* scrollView) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void initUI();
    void bindSearch();
    void searchTextChanged();
    void search(const QString& keywords);
    void bindRequiredFields();
    void updateRightButtonForFields();
    void goToPage(int page);
    void endEditing();
    void submitSecondPage();
    void submitRegistration();
    void codeDidSend();

    RegisteInfo regInfo_;
    QList<MSearchDealerInfo> dealerInfos_;
    QString lastString_;
    int pageIndex_ = 1;
    QPointer<BarButtonItem> rightButton_;
    QPointer<BarButtonItem> leftButton_;
    SmsCodeCountdown* countdown_ = nullptr;
    AccountFlowWaiting waiting_;
};
