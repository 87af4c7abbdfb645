#pragma once

#include "data/sync/SessionDraft.h"
#include "deals/CameStoreDelegate.h"
#include "deals/CameStoreSource.h"
#include "deals/DianPuSelectedDelegate.h"
#include "deals/TextTableViewCell.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextEditGate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QSizeF>

class NavigationController;
class TextField;

// The purchase-code check, a form that a host screen embeds: it is never shown as a screen of
// its own. Its table of three rows (the store, the code to verify, the phone to send the code
// to again) goes into the host's view; the host sets the delegate and the source right after
// making it and hears whether a check succeeded.
//
// The form keeps the store the salesperson picked and the text typed into both rows while the
// rows are built again (scrolled away and back, reloaded): the first store of the list is put
// in only while none was picked, and the two code rows are made once. After a check or a
// resend its button stays disabled until 3 s after the answer, so one runs at a time. What a
// check or a resend sends (the store, the code and the phone) is kept first, and what is typed
// when the session ends is kept too: it fills the form again for the same salesperson, until the
// server answers the check or the resend (accepted or refused) or they leave the form
// (SessionDraft).
class CameStoreViewController : public ViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public DianPuSelectedDelegate,
                                public queryCodeDelegate,
                                public verificationCodeDelegate {
    Q_OBJECT
public:
    static constexpr int kCodeTag = 1;
    static constexpr int kPhoneTag = 2;
    static constexpr int kCodeLimit = 10;
    static constexpr int kPhoneLimit = 11;
    static constexpr double kPromptSeconds = 3;
    static constexpr double kReenableSeconds = 3;

    // The table at (0, 0) with that size.
    explicit CameStoreViewController(const QSizeF& customViewSize, QObject* parent = nullptr);
    ~CameStoreViewController() override;

    TableView* customTableView() const { return customTableView_; }
    QSizeF customTableViewSize() const { return customTableViewSize_; }
    CameStoreDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CameStoreDelegate* delegate) { delegate_.set(delegate); }
    CameStoreSource source() const { return source_; }
    void setSource(CameStoreSource source) { source_ = source; }

    verificationCodeCell* vcell() const { return vcell_; }
    queryCodeCell* qcell() const { return qcell_; }
    TextTableViewCell* dealerChooseCell() const { return dealerChooseCell_; }
    qint32 dianpuID() const { return dianpuID_; }
    QString dianpuName() const { return dianpuName_; }

    // The store picker's answer.
    void dianpuSelectedName(const QString& name, qint32 ID) override;

    // Whether an edit of one of the form's fields may land, before its length is counted: a
    // deletion always; the code field takes one ASCII letter or digit at a time; the phone
    // field takes anything.
    bool textField(const TextField* field, TextEditGate::Range shouldChangeCharactersInRange,
                   const QString& replacementString) const;

    void enterVerificationCodeCallBack() override;
    void queryCodeByPhoneNumCallBack() override;
    // Enable the button of the row the form holds now.
    void setBtnVerificationEnable();
    void setBtnQueryEnable();
    void hideKeyboard();
    // The salesperson leaves the form ("back"): nothing of it stays kept.
    void forgetKeptInput();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;

private:
    void makeCodeRows();
    void requestStores();
    void showStore();
    // The stack the store picker goes on, by source; none when the host has no such stack.
    NavigationController* pickerStack() const;
    void phoneBeganEditing();
    ScreenDraft typedInput() const;
    void showKeptInput();
    void showKeptCodes();
    static void showPrompt(const QString& text);

    QPointer<TableView> customTableView_;
    QSizeF customTableViewSize_;
    WeakDelegate<CameStoreDelegate> delegate_;
    CameStoreSource source_ = CameStoreSources::CameStoreSourceCustomerDetail;
    QPointer<verificationCodeCell> vcell_;
    QPointer<queryCodeCell> qcell_;
    QPointer<TextTableViewCell> dealerChooseCell_;
    qint32 dianpuID_ = 0;
    QString dianpuName_;
    bool storeChosen_ = false;
    SessionDraft draft_{QStringLiteral("purchaseCode")};
    std::optional<ScreenDraft> keptInput_;
};
