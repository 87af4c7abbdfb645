#pragma once

#include "deals/queryCodeDelegate.h"
#include "deals/verificationCodeDelegate.h"
#include "platform/ui/TableViewController.h"

#include <QPointer>

class TextField;
class TwoDimensionalCodeControllerNew;
class queryCodeCell;
class verificationCodeCell;

// "验证购车码": the purchase-code check on a screen of its own, with a scan row on top. Row 0
// pushes the QR reader (made on the first scan, again after the stack let the last one go);
// row 1 verifies a typed code, row 2 has the code sent to the buyer's phone again. After each
// answer its button stays disabled for 3 s, so one request of a row runs at a time.
class TDViewController : public TableViewController,
                         public queryCodeDelegate,
                         public verificationCodeDelegate {
    Q_OBJECT
public:
    static constexpr int kCodeTag = 1;
    static constexpr int kPhoneTag = 2;
    static constexpr int kCodeLimit = 10;
    static constexpr int kPhoneLimit = 11;
    static constexpr double kVerifySeconds = 3;
    static constexpr double kResendSeconds = 1.5;
    static constexpr double kReenableSeconds = 3;

    explicit TDViewController(QObject* parent = nullptr);

    TwoDimensionalCodeControllerNew* twoDimensionalCodController() const {
        return twoDimensionalCodController_;
    }
    verificationCodeCell* vcell() const { return vcell_; }
    queryCodeCell* qcell() const { return qcell_; }

    void enterVerificationCodeCallBack() override;
    void queryCodeByPhoneNumCallBack() override;
    void scan();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void makeCells();
    void endEditing();

    QPointer<TwoDimensionalCodeControllerNew> twoDimensionalCodController_;
    QPointer<verificationCodeCell> vcell_;
    QPointer<queryCodeCell> qcell_;
    QPointer<TableViewCell> scanCell_;
};
