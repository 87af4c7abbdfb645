#pragma once

#include "customers/CustomerSearchDelegate.h"
#include "data/store/KeptDeal.h"
#include "data/sync/DealUpload.h"
#include "deals/AVCamViewControllerDelegate.h"
#include "deals/BillTableViewCell.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/BrandSeriesSpecSelectNavigationDelegete.h"
#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealTableViewType.h"
#include "deals/KeptDealNotice.h"
#include "deals/TextTableViewCell.h"
#include "deals/TextTableViewCellDeleaget.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>

#include <optional>

// The deal form, which a host screen embeds: its table goes into the host's view, the host
// owns the submit button and calls uploadDealInfoWithId, and hears the outcome through its
// delegate. The rows (customer, VIN, date, car model, bill photo) depend on the layout the
// host sets; a host that knows the customer sets the name and phone, and a host that shows
// a stored deal sets its values and reloads the table.
//
// The rows are made once and kept, and what the salesperson enters is kept in the form's
// values as it is entered, so a row built again shows it. The VIN field takes one ASCII letter
// or digit at a time up to 17 and turns upper case when editing ends, which the upload does
// first. After a successful upload the form is empty again.
//
// Every deal goes through DealUpload: kept in the salesperson's file the moment "提交" is
// pressed and until the server holds it, its car looked up among its customer's deals before it
// goes as new. The quick-record form, opened empty, takes up the deal its
// salesperson kept last (takeUpKeptDeal): what a refused session or a closed app left unsent
// shows as it was entered. Every form that shows a kept deal (the quick-record form and a
// customer's forms alike) has a line under its rows that says what the app knows of it (not
// recorded, on its way, maybe recorded and looked up at "提交", recorded with a change that
// waits), how many other kept deals wait, and, unless its send is on its way, a "放弃" that
// discards it. Another car typed over it is another deal: the kept one stays and shows next.
// The line follows the kept deal's state as its row holds it, whichever form sends it. Once the
// deal it shows leaves the file (recorded here or on another form) the next kept deal shows at
// once. A kept photo that cannot be read, or is gone, is asked for again.
class ClinchDealViewController : public ViewController,
                                 public TableViewDataSource,
                                 public TableViewDelegate,
                                 public TextTableViewCellDeleaget,
                                 public AVCamViewControllerDelegate,
                                 public BrandSeriesSpecSelectNavigationDelegete,
                                 public CustomerSearchDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kBillRowHeight = 64;
    static constexpr double kCheckPromptSeconds = 2;
    static constexpr double kResultPromptSeconds = 3;
    static constexpr int kVinLength = 17;
    static constexpr int kLongestPhotoSide = 1024;
    static constexpr double kDatePickerHeight = 180;
    static constexpr double kDatePickerShowSeconds = 0.25;
    static constexpr double kDatePickerHideSeconds = 0.2;
    static const QString kDateFormat; // "yyyy-MM-dd"

    enum class Row { Customer, Vin, Date, Car, Bill };

    // The table at (0, 0) with that size.
    explicit ClinchDealViewController(const QSizeF& customViewSize, QObject* parent = nullptr);
    ~ClinchDealViewController() override;

    TableView* customTableView() const { return customTableView_; }
    QSizeF customTableViewSize() const { return customTableViewSize_; }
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
    // The id of the customer the deal is for, by which the server lists their deals; 0 unknown.
    qint64 customerId() const { return customerId_; }
    void setCustomerId(qint64 cid) { customerId_ = cid; }
    QString dealDate() const { return dealDate_; }
    void setDealDate(const QString& date) { dealDate_ = date; }
    QString photourl() const { return photourl_; }
    void setPhotourl(const QString& url) { photourl_ = url; }
    qint64 brandid() const { return brandid_; }
    void setBrandid(qint64 id) { brandid_ = id; }
    QString brandname() const { return brandname_; }
    void setBrandname(const QString& name) { brandname_ = name; }
    qint64 seriesid() const { return seriesid_; }
    void setSeriesid(qint64 id) { seriesid_ = id; }
    QString seriesname() const { return seriesname_; }
    void setSeriesname(const QString& name) { seriesname_ = name; }
    qint64 specid() const { return specid_; }
    void setSpecid(qint64 id) { specid_ = id; }
    QString specname() const { return specname_; }
    void setSpecname(const QString& name) { specname_ = name; }
    QString vin() const { return vin_; }
    void setVin(const QString& vin) { vin_ = vin; }
    QImage billImage() const { return billImage_; }

    // The rows the layout shows, top to bottom.
    QList<Row> rows() const;
    TextTableViewCell* customerChooseCell() const { return customerChooseCell_; }
    TextTableViewCell* carNumberCell() const { return carNumberCell_; }
    TextTableViewCell* dateCell() const { return dateCell_; }
    TextTableViewCell* carCell() const { return carCell_; }
    BillTableViewCell* billCell() const { return billCell_; }
    DatePicker* datePicker() const { return datePicker_; }
    Button* datePickerCover() const { return datePickerCover_; }
    BrandSeriesSpecSelectNavigationController* BSScontroller() const { return BSScontroller_; }

    // Checks the form in order (customer, VIN, date, car) and sends the deal: 0 and 0 for a new
    // one, a stored deal's id and its timeline entry's id to change it.
    void uploadDealInfoWithId(qint64 ID, qint64 traceId);
    void clearTableView();
    void hideKeyboard();
    // Fills an empty quick-record form with the deal the signed-in salesperson kept last, once;
    // nothing when none waits or nobody is signed in.
    void takeUpKeptDeal();
    // The row of the salesperson's file that keeps the form's deal, 0 when none does.
    qint64 keptDealId() const { return keptDealId_; }
    // The line that says what the app knows of the kept deal the form shows.
    KeptDealNotice* keptNotice() const { return keptNotice_; }
    // Asks, then discards the kept deal the form shows and shows the next.
    void discardKeptDeal();

    // Whether an edit of the VIN field may land, before its length is counted: a deletion
    // always, else one ASCII letter or digit.
    static bool vinEditAllowed(const QString& replacement);
    // The picked photo as it is kept: the long side at most 1024, the short side scaled with it
    // and cut to whole pixels.
    static QImage scaledBillImage(const QImage& image);
    // JPEG at full quality, as one line of standard Base64.
    static QString encodeBillImage(const QImage& image);

    // The customer picker's answer.
    void selectedCustomer(const QString& name, const QString& phone, qint64 cid) override;
    void getCarNumberCallBack(const QString& vin) override;
    void cameraBtnClick() override;
    void selectedBrandID(qint64 brandId, const QString& brandName, qint64 seriesId, const QString& seriesName,
                         qint64 specId, const QString& specName) override;
    void hideSeriesSpecSelectNavigation() override;
    void billImagePicked(const QImage& image);
    void closeDatePicker();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;

private:
    void makeRows();
    void openCustomerPicker();
    void openDatePicker();
    void openCarPicker();
    void setDateText(const QString& date);
    void fail(const QString& message, double seconds);
    bool keepTyped();
    void send(const KeptDeal& deal);
    void sent(const DealUpload::Result& result);
    void uploaded(const QString& message, const QString& told);
    void showNextKept();
    void startOver();
    void clearDeal();
    void fillFrom(const KeptDeal& deal, const QImage& photo);
    void showNotice();
    void holdNoticeWhilePrompted(const QString& message);
    static bool promptShowsOrWaits(const QString& message);
    void observeKeptDeals();
    void keptDealLeft(qint64 id);
    void keptDealChanged(qint64 id);
    void refreshKeptState();
    void tell(const QString& told, const QString& message);
    void encodePicked();
    KeptDeal dealShown(const QString& vin, const QString& date) const;
    bool showsKeptCar(const QString& vin) const;
    bool showsLastKept() const;
    bool isEmpty() const;
    bool isQuickRecord() const;

    QPointer<TableView> customTableView_;
    QSizeF customTableViewSize_;
    WeakDelegate<ClinchDealDelegate> delegate_;
    ClinchDealTableViewType type_ = -1;
    bool isEdit_ = false;
    QString customerName_;
    QString customerPhoneNum_;
    qint64 customerId_ = 0;
    QString dealDate_;
    QString photourl_;
    qint64 brandid_ = 0;
    QString brandname_;
    qint64 seriesid_ = 0;
    QString seriesname_;
    qint64 specid_ = 0;
    QString specname_;
    QString vin_;
    QImage billImage_;
    QString billStream_;   // the photo as it is sent, once encoded (or as it was kept)
    qint64 pickedPhotos_ = 0; // counts the photos picked, so a late encoding of an older one is dropped
    bool photoLost_ = false; // the kept deal's photo could not be read
    qint64 keptDealId_ = 0;
    KeptDeal lastKept_;      // the form's deal as it was last kept or shown from the file
    qint64 keptPick_ = 0;    // the photo pick it was kept with
    DealUpload::State keptState_ = DealUpload::State::Typed; // the kept deal shown, as its row holds it
    qint64 fillingId_ = 0;   // the kept deal the form is filling itself with, 0 when none
    // The car of a kept deal that left the file (recorded on another form) while the form held
    // it changed: typed again, its next "提交" looks it up first.
    std::optional<SentDeal> leftCar_;
    int noticeHolds_ = 0;    // outcome prompts showing where the line would
    bool keptDealAsked_ = false;
    bool sending_ = false; // the form's own send or discard is under way
    bool keepingTyped_ = false; // what the form holds is being kept as the session ends
    QPointer<KeptDealNotice> keptNotice_;
    QPointer<TextTableViewCell> customerChooseCell_;
    QPointer<TextTableViewCell> carNumberCell_;
    QPointer<TextTableViewCell> dateCell_;
    QPointer<TextTableViewCell> carCell_;
    QPointer<BillTableViewCell> billCell_;
    QPointer<DatePicker> datePicker_;
    QPointer<Button> datePickerCover_;
    QPointer<BrandSeriesSpecSelectNavigationController> BSScontroller_;
};
