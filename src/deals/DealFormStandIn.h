#pragma once

#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealTableViewType.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>
#include <QSizeF>

// Stands in for the deal form with the operations its hosts use: the same table of rows for
// each layout (customer, VIN, date, car, bill), filled from what the host sets, and the upload
// entry, which stops at the customer check ("请选择客户") and otherwise says that recording
// deals is not open yet. Either way the host hears uploadDealInfoFail.
class DealFormStandIn : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kBillRowHeight = 64;
    static constexpr double kCheckPromptSeconds = 2;

    // The table at (0, 0) with that size.
    explicit DealFormStandIn(const QSizeF& customViewSize, QObject* parent = nullptr);
    ~DealFormStandIn() override;

    TableView* customTableView() const { return customTableView_; }
    ClinchDealDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ClinchDealDelegate* delegate) { delegate_.set(delegate); }
    ClinchDealTableViewType clinchDealTableViewType() const { return type_; }
    void setClinchDealTableViewType(ClinchDealTableViewType type) { type_ = type; }
    bool isEdit() const { return isEdit_; }
    void setIsEdit(bool isEdit) { isEdit_ = isEdit; }

    QString customerName() const { return customerName_; }
    void setCustomerName(const QString& name) { customerName_ = name; }
    QString customerPhoneNum() const { return customerPhoneNum_; }
    void setCustomerPhoneNum(const QString& phone) { customerPhoneNum_ = phone; }
    void setDealDate(const QString& date) { dealDate_ = date; }
    void setPhotourl(const QString& url) { photourl_ = url; }
    void setBrandid(qint64 id) { brandid_ = id; }
    void setBrandname(const QString& name) { brandname_ = name; }
    void setSeriesid(qint64 id) { seriesid_ = id; }
    void setSeriesname(const QString& name) { seriesname_ = name; }
    void setSpecid(qint64 id) { specid_ = id; }
    void setSpecname(const QString& name) { specname_ = name; }
    void setVin(const QString& vin) { vin_ = vin; }

    void uploadDealInfoWithId(qint64 ID, qint64 traceId);
    void clearTableView();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    enum class Row { Customer, Vin, Date, Car, Bill };

    QList<Row> rows() const;
    void fail(const QString& message);

    QPointer<TableView> customTableView_;
    WeakDelegate<ClinchDealDelegate> delegate_;
    ClinchDealTableViewType type_ = -1;
    bool isEdit_ = false;
    QString customerName_;
    QString customerPhoneNum_;
    QString dealDate_;
    QString photourl_;
    qint64 brandid_ = 0;
    QString brandname_;
    qint64 seriesid_ = 0;
    QString seriesname_;
    qint64 specid_ = 0;
    QString specname_;
    QString vin_;
};
