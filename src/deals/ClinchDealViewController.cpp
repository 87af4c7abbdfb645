#include "deals/ClinchDealViewController.h"

#include "customers/CustomerSearchController.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "data/sync/SessionDraft.h"
#include "deals/AVCameraViewController.h"
#include "deals/BillTableViewCell.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/DealNotifications.h"
#include "deals/TextTableViewCell.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/PhotoSourceSheet.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "util/ImageAdditions.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

const QString ClinchDealViewController::kDateFormat = QStringLiteral("yyyy-MM-dd");

namespace {

void showPrompt(const QString& text, double seconds) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, seconds, text);
}

TextTableViewCell* makeTextRow(const QString& caption, const QString& placeholder) {
    auto* cell = new TextTableViewCell;
    cell->setKeptWhenOffScreen(true);
    cell->lbText()->setText(caption);
    cell->txfContent()->setPlaceholder(placeholder);
    cell->setFieldEditable(false);
    return cell;
}

} // namespace

ClinchDealViewController::ClinchDealViewController(const QSizeF& customViewSize, QObject* parent)
    : ViewController(parent),
      customTableView_(new TableView(TableView::Style::Plain, QRectF(QPointF(0, 0), customViewSize))),
      customTableViewSize_(customViewSize) {
    customTableView_->setDelegate(this);
    customTableView_->setDataSource(this);
    customTableView_->setTableFooterView(new View);
    TapGestureRecognizer::addPassingThrough(customTableView_, this, [this] { hideKeyboard(); });
    observeKeptDeals();
    SessionDraft::holdOpen(this, [this] { return keepTyped(); });
}

ClinchDealViewController::~ClinchDealViewController() {
    closeDatePicker();
    // A table no host took in belongs to the form.
    if (customTableView_ && !customTableView_->parentWidget()) {
        delete customTableView_;
    }
}

QList<ClinchDealViewController::Row> ClinchDealViewController::rows() const {
    switch (type_) {
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord:
        return {Row::Customer, Row::Vin, Row::Date, Row::Car, Row::Bill};
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeTraceRecord:
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill:
        return {Row::Vin, Row::Date, Row::Car, Row::Bill};
    default:
        return {};
    }
}

bool ClinchDealViewController::vinEditAllowed(const QString& replacement) {
    if (replacement.isEmpty()) {
        return true;
    }
    static const QRegularExpression oneLetterOrDigit(QStringLiteral("^[A-Za-z0-9]$"));
    return oneLetterOrDigit.match(replacement).hasMatch();
}

QImage ClinchDealViewController::scaledBillImage(const QImage& image) {
    const bool wide = image.width() > image.height();
    int longSide = wide ? image.width() : image.height();
    int shortSide = wide ? image.height() : image.width();
    if (longSide > kLongestPhotoSide) {
        shortSide = int(shortSide * (double(kLongestPhotoSide) / longSide));
        longSide = kLongestPhotoSide;
    }
    return ImageAdditions::compressImage(image,
                                         wide ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide));
}

QString ClinchDealViewController::encodeBillImage(const QImage& image) {
    return KeptDeal::encodedPhoto(image);
}

// The rows are made once: the table keeps them while they are off screen, so a field being
// edited is never replaced under the salesperson's fingers.
void ClinchDealViewController::makeRows() {
    if (!customerChooseCell_ && rows().contains(Row::Customer)) {
        customerChooseCell_ = makeTextRow(QStringLiteral("选择客户"), QString());
    }
    if (!carNumberCell_) {
        carNumberCell_ = makeTextRow(QStringLiteral("车架号"), QStringLiteral("输入车架号"));
        carNumberCell_->setFieldEditable(true);
        carNumberCell_->setDelegate(this);
        carNumberCell_->btnWithImage()->setBackgroundImage(Image::named(QStringLiteral("camera")));
        carNumberCell_->btnWithImage()->setHidden(false);
        TextField* field = carNumberCell_->txfContent();
        LimitInput::limit(field, kVinLength, [](TextEditGate::Range, const QString& replacement) {
            return vinEditAllowed(replacement);
        });
        // Capitals as they are typed, and the form's copy follows every keystroke.
        connect(field, &TextField::textDidChange, this, [this, field] {
            const QString upper = field->text().toUpper();
            if (upper != field->text()) {
                const int cursor = field->editor()->cursorPosition();
                field->setText(upper);
                field->editor()->setCursorPosition(cursor);
            }
            vin_ = upper;
            showNotice();
        });
        connect(field, &TextField::editingDidEnd, this, [this, field] {
            field->setText(field->text().toUpper());
            vin_ = field->text();
        });
    }
    if (!dateCell_) {
        dateCell_ = makeTextRow(QStringLiteral("成交日期"), QStringLiteral("输入成交日期"));
    }
    if (!carCell_) {
        carCell_ = makeTextRow(QStringLiteral("购买车型"), QStringLiteral("选择车型"));
    }
    if (!billCell_) {
        billCell_ = new BillTableViewCell;
        billCell_->setKeptWhenOffScreen(true);
    }
}

int ClinchDealViewController::numberOfRowsInSection(TableView*, int) {
    return int(rows().size());
}

TableViewCell* ClinchDealViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    makeRows();
    switch (rows().value(indexPath.row)) {
    case Row::Customer:
        customerChooseCell_->setFieldText(customerName_);
        return customerChooseCell_;
    case Row::Vin:
        if (!carNumberCell_->txfContent()->isFirstResponder()) {
            carNumberCell_->setFieldText(vin_);
        }
        return carNumberCell_;
    case Row::Date:
        dateCell_->setFieldText(dealDate_);
        return dateCell_;
    case Row::Car:
        carCell_->setFieldText(specname_);
        return carCell_;
    case Row::Bill:
        if (billImage_.isNull()) {
            billCell_->loadPhoto(photourl_);
        } else {
            billCell_->showImage(billImage_);
        }
        billCell_->btnBillImg()->setUserInteractionEnabled(isEdit_ || !billImage_.isNull());
        return billCell_;
    }
    return nullptr;
}

double ClinchDealViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return rows().value(indexPath.row) == Row::Bill ? kBillRowHeight : kRowHeight;
}

void ClinchDealViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    hideKeyboard();
    tableView->deselectRowAtIndexPath(indexPath, false);
    switch (rows().value(indexPath.row)) {
    case Row::Customer:
        openCustomerPicker();
        break;
    case Row::Vin:
        break;
    case Row::Date:
        openDatePicker();
        break;
    case Row::Car:
        openCarPicker();
        break;
    case Row::Bill:
        PhotoSourceSheet::show(
            this, [this](const QImage& image) { billImagePicked(image); }, PhotoSourceSheet::Editing::AlbumOnly);
        break;
    }
}

void ClinchDealViewController::scrollViewWillBeginDragging(ScrollView*) {
    hideKeyboard();
}

void ClinchDealViewController::hideKeyboard() {
    if (carNumberCell_) {
        carNumberCell_->txfContent()->resignFirstResponder();
    }
}

// The customer is picked on the stack that holds the tabs, above them, in the picker that
// searches; it answers through selectedCustomer and pops itself.
void ClinchDealViewController::openCustomerPicker() {
    auto* host = dynamic_cast<ViewController*>(delegate());
    NavigationController* own = host ? host->navigationController() : nullptr;
    TabBarController* tabs = own ? own->tabBarController() : nullptr;
    NavigationController* stack = tabs && tabs->navigationController() ? tabs->navigationController() : own;
    if (!stack) {
        return;
    }
    stack->pushViewController(new CustomerSearchController(this), true);
}

void ClinchDealViewController::selectedCustomer(const QString& name, const QString& phone, qint64 cid) {
    customerPhoneNum_ = phone;
    customerId_ = cid;
    customerName_ = name;
    if (customerChooseCell_) {
        customerChooseCell_->setFieldText(name);
    }
}

void ClinchDealViewController::cameraBtnClick() {
    AVCameraViewController::presentFrom(this, this);
}

void ClinchDealViewController::getCarNumberCallBack(const QString& vin) {
    vin_ = vin;
    if (carNumberCell_) {
        carNumberCell_->setFieldText(vin);
    }
}

void ClinchDealViewController::openDatePicker() {
    Window* window = Window::keyWindow();
    if (!window || datePicker_) {
        return;
    }
    const double width = Screen::width();
    const double height = Screen::height();
    datePickerCover_ = new Button(QRectF(0, 0, width, height));
    connect(datePickerCover_, &Control::touchUpInside, this, &ClinchDealViewController::closeDatePicker);
    window->addOverlay(datePickerCover_);
    datePicker_ = new DatePicker(QRectF(0, height, width, kDatePickerHeight));
    datePicker_->setDatePickerMode(DatePicker::Mode::Date);
    datePicker_->setBackgroundColor(KQFlatSettings::dealPickerBackground());
    const QString shown = dateCell_ ? dateCell_->txfContent()->text() : dealDate_;
    const QDate parsed = QDate::fromString(shown, kDateFormat);
    if (!shown.isEmpty() && parsed.isValid()) {
        datePicker_->setDate(QDateTime(parsed, QTime(0, 0), Clock::timeZone()));
    } else {
        datePicker_->setDate(Clock::now());
        setDateText(Clock::now().toString(kDateFormat));
    }
    connect(datePicker_, &Control::valueChanged, this,
            [this] { setDateText(datePicker_->date().toString(kDateFormat)); });
    window->addOverlay(datePicker_);
    Animator::animate(kDatePickerShowSeconds, [this, width, height] {
        datePicker_->setFrame(QRectF(0, height - kDatePickerHeight, width, kDatePickerHeight));
    });
}

void ClinchDealViewController::closeDatePicker() {
    if (!datePicker_) {
        return;
    }
    const QPointer<DatePicker> picker = datePicker_;
    const QPointer<Button> cover = datePickerCover_;
    datePicker_.clear();
    datePickerCover_.clear();
    const double width = Screen::width();
    const double height = Screen::height();
    Animator::animate(
        kDatePickerHideSeconds,
        [picker, width, height] { picker->setFrame(QRectF(0, height, width, kDatePickerHeight)); },
        [picker, cover](bool) {
            for (View* view : {static_cast<View*>(picker.data()), static_cast<View*>(cover.data())}) {
                if (view) {
                    view->removeFromSuperview();
                    view->deleteLater();
                }
            }
        });
}

void ClinchDealViewController::setDateText(const QString& date) {
    dealDate_ = date;
    if (dateCell_) {
        dateCell_->setFieldText(date);
    }
}

void ClinchDealViewController::openCarPicker() {
    if (BSScontroller_) {
        return;
    }
    BSScontroller_ = new BrandSeriesSpecSelectNavigationController(this);
    BSScontroller_->setOutdelegate(this);
    BSScontroller_->show();
}

void ClinchDealViewController::selectedBrandID(qint64 brandId, const QString& brandName, qint64 seriesId,
                                               const QString& seriesName, qint64 specId,
                                               const QString& specName) {
    brandid_ = brandId;
    brandname_ = brandName;
    seriesid_ = seriesId;
    seriesname_ = seriesName;
    specid_ = specId;
    specname_ = specName;
    if (carCell_) {
        carCell_->setFieldText(specName);
    }
}

void ClinchDealViewController::hideSeriesSpecSelectNavigation() {
    if (BSScontroller_) {
        BSScontroller_->deleteLater();
        BSScontroller_.clear();
    }
}

void ClinchDealViewController::billImagePicked(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    billImage_ = scaledBillImage(image);
    billStream_.clear();
    photoLost_ = false;
    encodePicked();
    if (billCell_) {
        billCell_->showImage(billImage_);
        billCell_->btnBillImg()->setUserInteractionEnabled(true);
    }
    showNotice();
}

// The JPEG and Base64 of a photo take a while: they run on the pool as soon as it is picked, so
// "提交" finds it ready and keeps the deal at once.
void ClinchDealViewController::encodePicked() {
    const qint64 pick = ++pickedPhotos_;
    auto deliver = guarded(this, [this, pick](const QString& stream) {
        if (pick == pickedPhotos_) {
            billStream_ = stream;
        }
    });
    Dispatch::background([image = billImage_, deliver] {
        const QString stream = encodeBillImage(image);
        Dispatch::main([deliver, stream]() mutable { deliver(stream); });
    });
}

void ClinchDealViewController::uploadDealInfoWithId(qint64 ID, qint64 traceId) {
    hideKeyboard();
    static const QRegularExpression seventeen(QStringLiteral("^[a-z0-9A-Z]{17,17}$"));
    const QString vin = carNumberCell_ ? carNumberCell_->txfContent()->text() : vin_;
    const QString date = dateCell_ ? dateCell_->txfContent()->text() : dealDate_;
    const QString car = carCell_ ? carCell_->txfContent()->text() : specname_;
    if (customerName_.isEmpty()) {
        fail(QStringLiteral("请选择客户"), kCheckPromptSeconds);
        return;
    }
    if (!seventeen.match(vin).hasMatch()) {
        fail(QStringLiteral("车架号需为17位数字或字母"), kCheckPromptSeconds);
        return;
    }
    if (date.isEmpty()) {
        fail(QStringLiteral("请选择成交日期"), kCheckPromptSeconds);
        return;
    }
    if (car.isEmpty()) {
        fail(QStringLiteral("请选择成交车型"), kCheckPromptSeconds);
        return;
    }
    if (photoLost_ && billImage_.isNull()) {
        fail(QStringLiteral("请重新选择成交照片"), kCheckPromptSeconds);
        return;
    }
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingViewFull);
    KeptDeal deal = dealShown(vin, dealDate_);
    if (ID != 0 || traceId != 0) {
        deal.dealId = ID;
        deal.traceId = traceId;
    }
    // Kept first, photo and all, before anything is read or goes out: a photo whose JPEG is not
    // ready yet is kept as picked.
    if (billStream_.isEmpty()) {
        deal.pickedPhoto = billImage_;
    }
    deal.id = DealUpload::keepPressed(deal);
    if (deal.id == 0) {
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewFull);
        fail(DealUpload::kNotKeptMessage, kResultPromptSeconds);
        return;
    }
    keptDealId_ = deal.id;
    leftCar_.reset();
    send(deal);
}

bool ClinchDealViewController::showsKeptCar(const QString& vin) const {
    KeptDeal typed;
    typed.vin = vin;
    return keptDealId_ != 0 && lastKept_.sameCarAs(typed);
}

// The form's deal as it shows it; its kept row only while it shows that row's car (the row keeps
// the record a kept change names): another car typed over a kept deal is another deal.
KeptDeal ClinchDealViewController::dealShown(const QString& vin, const QString& date) const {
    KeptDeal deal;
    if (showsKeptCar(vin)) {
        deal.id = keptDealId_;
    }
    deal.customerName = customerName_;
    deal.customerPhone = customerPhoneNum_;
    deal.customerId = customerId_;
    deal.vin = vin;
    deal.dealDate = date;
    deal.brandid = brandid_;
    deal.brandname = brandname_;
    deal.seriesid = seriesid_;
    deal.seriesname = seriesname_;
    deal.specid = specid_;
    deal.specname = specname_;
    deal.photo = billStream_;
    if (deal.id == 0 && leftCar_ && !vin.isEmpty() && leftCar_->vin.compare(vin, Qt::CaseInsensitive) == 0) {
        deal.sent = leftCar_;
    }
    return deal;
}

// Whether the form still shows the kept deal as it was last kept or shown: its car, customer,
// model and date, and the same photo pick.
bool ClinchDealViewController::showsLastKept() const {
    const KeptDeal shown = dealShown(vin_, dealDate_);
    return shown.vin == lastKept_.vin && shown.sameDealAs(lastKept_.asSent(0)) && keptPick_ == pickedPhotos_;
}

// The session ends while the quick-record form holds a deal not sent, or changed since it was
// kept: it is kept for the salesperson now signed in, photo and all, and their next sign-in shows
// it. A deal whose send is under way is kept already.
bool ClinchDealViewController::keepTyped() {
    if (!isQuickRecord() || sending_ || isEmpty()) {
        return false;
    }
    if (!billImage_.isNull() && billStream_.isEmpty()) {
        billStream_ = encodeBillImage(billImage_);
    }
    const QString vin = carNumberCell_ ? carNumberCell_->txfContent()->text() : vin_;
    const KeptDeal typed = dealShown(vin, dealDate_);
    // Kept already (the end of the session and the sign-out both ask, maybe before the first
    // write is back).
    if ((keptDealId_ != 0 || keepingTyped_) && showsLastKept()) {
        return false;
    }
    lastKept_ = typed;
    keptPick_ = pickedPhotos_;
    keepingTyped_ = true;
    DealUpload::keepTyped(typed, this, [this](qint64 id) {
        keepingTyped_ = false;
        // A form emptied by the sign-out meanwhile shows no one's deal.
        if (id != 0 && !isEmpty()) {
            keptDealId_ = id;
        }
    });
    return true;
}

void ClinchDealViewController::send(const KeptDeal& deal) {
    sending_ = true;
    lastKept_ = deal;
    keptPick_ = pickedPhotos_;
    DealUpload::send(UserInfo::signedInUserId(), deal, this, [this](const DealUpload::Result& result) { sent(result); });
}

void ClinchDealViewController::sent(const DealUpload::Result& result) {
    sending_ = false;
    keptDealId_ = result.keptId;
    if (result.outcome == DealUpload::Outcome::Recorded) {
        uploaded(result.message, result.told);
        return;
    }
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewFull);
    refreshKeptState();
    if (!result.told.isEmpty()) {
        tell(result.told, result.message);
        if (ClinchDealDelegate* host = delegate()) {
            host->uploadDealInfoFail();
        }
        return;
    }
    switch (result.outcome) {
    case DealUpload::Outcome::EarlierRecorded:
        // The earlier deal is recorded and no record is named to change: the form keeps the
        // changed deal, marked, until it is discarded.
        NotificationCenter::defaultCenter().post(kHandleUploadBillSuccessNotification);
        AlertPresenter::current()->show({QString(), result.message, {QStringLiteral("确定")}}, [](int) {});
        if (ClinchDealDelegate* host = delegate()) {
            host->uploadDealInfoFail();
        }
        break;
    case DealUpload::Outcome::SessionEnded:
        // The expiry alert is up: the salesperson is told once it is answered, and the deal waits
        // for their next sign-in, which shows it.
        SessionDraft::tellKept(result.message);
        if (ClinchDealDelegate* host = delegate()) {
            host->uploadDealInfoFail();
        }
        break;
    default:
        fail(result.message, kResultPromptSeconds);
        holdNoticeWhilePrompted(result.message);
        break;
    }
}

// An earlier car found recorded is told with the outcome, in one alert.
void ClinchDealViewController::tell(const QString& told, const QString& message) {
    const QString text = message.isEmpty() ? told : told + QStringLiteral("。") + message;
    AlertPresenter::current()->show({QString(), text, {QStringLiteral("确定")}}, [](int) {});
}

void ClinchDealViewController::uploaded(const QString& message, const QString& told) {
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewFull);
    if (told.isEmpty()) {
        showPrompt(message, kResultPromptSeconds);
        holdNoticeWhilePrompted(message);
    } else {
        tell(told, message);
    }
    clearTableView();
    NotificationCenter::defaultCenter().post(kHandleUploadBillSuccessNotification);
    if (ClinchDealDelegate* host = delegate()) {
        host->uploadDealInfoSuccess();
    }
    if (isQuickRecord()) {
        showNextKept();
    }
}

bool ClinchDealViewController::isEmpty() const {
    return customerName_.isEmpty() && customerPhoneNum_.isEmpty() && vin_.isEmpty() && dealDate_.isEmpty() &&
           specname_.isEmpty() && billImage_.isNull();
}

bool ClinchDealViewController::isQuickRecord() const {
    return type_ == ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord;
}

void ClinchDealViewController::takeUpKeptDeal() {
    if (keptDealAsked_ || !isQuickRecord() || !UserInfo::isLogin()) {
        return;
    }
    keptDealAsked_ = true;
    showNextKept();
}

// The kept deal is read, then its photo decoded, before the form shows it: a row that leaves the
// file meanwhile is not shown (keptDealLeft lets go of it).
void ClinchDealViewController::showNextKept() {
    DealUpload::lastKept(this, [this](const std::optional<KeptDeal>& deal) {
        if (!deal || !isEmpty()) {
            showNotice();
            return;
        }
        fillingId_ = deal->id;
        if (deal->photo.isEmpty()) {
            fillFrom(*deal, deal->pickedPhoto);
            return;
        }
        // The photo's JPEG is decoded on the pool, as it was encoded.
        auto deliver = guarded(this, [this, kept = *deal](const QImage& photo) {
            if (isEmpty() && fillingId_ == kept.id) {
                fillFrom(kept, photo);
                // Its state may have moved while the photo was decoded.
                refreshKeptState();
            }
        });
        Dispatch::background([photo = deal->photo, deliver] {
            const QImage image = QImage::fromData(QByteArray::fromBase64(photo.toLatin1()), "JPEG");
            Dispatch::main([deliver, image]() mutable { deliver(image); });
        });
    });
}

// A photo kept that cannot be read, or gone from the file, is not sent as if there were none:
// the form asks for it.
void ClinchDealViewController::fillFrom(const KeptDeal& deal, const QImage& photo) {
    fillingId_ = 0;
    keptDealId_ = deal.id;
    keptState_ = DealUpload::stateOf(deal);
    lastKept_ = deal;
    customerName_ = deal.customerName;
    customerPhoneNum_ = deal.customerPhone;
    customerId_ = deal.customerId;
    vin_ = deal.vin;
    dealDate_ = deal.dealDate;
    brandid_ = deal.brandid;
    brandname_ = deal.brandname;
    seriesid_ = deal.seriesid;
    seriesname_ = deal.seriesname;
    specid_ = deal.specid;
    specname_ = deal.specname;
    billImage_ = photo;
    billStream_ = photo.isNull() ? QString() : deal.photo;
    photoLost_ = deal.photoGone || (!deal.photo.isEmpty() && photo.isNull());
    if (!billImage_.isNull() && billStream_.isEmpty()) {
        // Kept as picked: its JPEG is made now.
        encodePicked();
    }
    keptPick_ = pickedPhotos_;
    if (carNumberCell_) {
        carNumberCell_->setFieldText(vin_);
    }
    customTableView_->reloadData();
    showNotice();
}

// One message at a time: the send's outcome prompt shows where the line would, so the line goes
// at once and comes back only once that prompt is gone (after its time, or taken away), however
// long it waited behind the spinner's going.
void ClinchDealViewController::holdNoticeWhilePrompted(const QString& message) {
    ProgressHUD* hud = ZRPrompt::shareInstance().hud();
    if (!hud || !promptShowsOrWaits(message)) {
        showNotice();
        return;
    }
    ++noticeHolds_;
    showNotice();
    auto* waiter = new QObject(this);
    auto released = std::make_shared<bool>(false);
    const auto releaseOnceGone = [this, waiter, released, message](bool hudGone) {
        if (*released || (!hudGone && promptShowsOrWaits(message))) {
            return;
        }
        *released = true;
        waiter->deleteLater();
        --noticeHolds_;
        showNotice();
    };
    connect(hud, &ProgressHUD::wasHidden, waiter, [releaseOnceGone] { releaseOnceGone(false); });
    connect(hud, &QObject::destroyed, waiter, [releaseOnceGone] { releaseOnceGone(true); });
}

bool ClinchDealViewController::promptShowsOrWaits(const QString& message) {
    const ZRPrompt& prompt = ZRPrompt::shareInstance();
    const auto isIt = [&message](const ZRPromptEntity& entity) {
        return entity.type == ZRPromptTypes::OneLineOnlyEx && entity.subInfo.toString() == message;
    };
    const std::optional<ZRPromptEntity> current = prompt.currentPromptInfo();
    const QList<ZRPromptEntity> waiting = prompt.promptWaitingList();
    return (current && isIt(*current)) || std::any_of(waiting.cbegin(), waiting.cend(), isIt);
}

// The line under the rows says whether the deal shown is kept and not recorded, and how many
// others wait.
void ClinchDealViewController::showNotice() {
    if (!customTableView_) {
        return;
    }
    if (!keptNotice_) {
        keptNotice_ = new KeptDealNotice;
        keptNotice_->setHidden(true);
        connect(keptNotice_->discardButton(), &Control::touchUpInside, this,
                &ClinchDealViewController::discardKeptDeal);
    }
    const qint64 shown = keptDealId_;
    const auto place = [this](bool visible) {
        keptNotice_->setHidden(!visible);
        const double width = customTableView_->bounds().width();
        keptNotice_->setFrame(QRectF(0, 0, width, visible ? keptNotice_->heightFor(width) : 0));
        customTableView_->setTableFooterView(keptNotice_);
    };
    // Another car typed over the kept deal is another deal: the line is not its.
    if (shown == 0 || !showsKeptCar(vin_) || noticeHolds_ > 0) {
        place(false);
        return;
    }
    DealUpload::keptCount(this, [this, shown, place](qint64 kept) {
        if (keptDealId_ != shown || !showsKeptCar(vin_) || noticeHolds_ > 0) {
            return;
        }
        keptNotice_->showKept(keptState_, photoLost_, kept - 1);
        place(true);
    });
}

void ClinchDealViewController::observeKeptDeals() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, DealUpload::kKeptDealLeftNotification, [this](const Notification& notification) {
        keptDealLeft(notification.object.toLongLong());
    });
    center.addObserver(this, DealUpload::kKeptDealChangedNotification, [this](const Notification& notification) {
        keptDealChanged(notification.object.toLongLong());
    });
}

// The deal the form shows was recorded from another form, or discarded: unchanged here, it
// leaves the form and the next kept deal shows; changed here, it stays as a deal of its own,
// whose car is looked up first when it goes. A deal the form is filling itself with is let go.
void ClinchDealViewController::keptDealLeft(qint64 id) {
    if (id != 0 && id == fillingId_) {
        fillingId_ = 0;
        showNextKept();
        return;
    }
    if (id == 0 || id != keptDealId_) {
        // Another kept deal left: the line counts those that wait.
        showNotice();
        return;
    }
    if (sending_) {
        return;
    }
    if (showsLastKept()) {
        startOver();
        return;
    }
    leftCar_ = lastKept_.asSent(0);
    keptDealId_ = 0;
    showNotice();
}

void ClinchDealViewController::keptDealChanged(qint64 id) {
    if (id != 0 && id == keptDealId_) {
        refreshKeptState();
    } else {
        // Another deal was kept: the line counts those that wait.
        showNotice();
    }
}

// The line takes the kept deal's state from its row, and the record a kept change names; a row
// gone meanwhile has left.
void ClinchDealViewController::refreshKeptState() {
    const qint64 id = keptDealId_;
    if (id == 0) {
        showNotice();
        return;
    }
    DealUpload::kept(id, this, [this, id](const std::optional<KeptDeal>& kept) {
        if (id != keptDealId_) {
            return;
        }
        if (!kept || kept->discarded) {
            keptDealLeft(id);
            return;
        }
        keptState_ = DealUpload::stateOf(*kept);
        showNotice();
    });
}

void ClinchDealViewController::discardKeptDeal() {
    const qint64 id = keptDealId_;
    if (id == 0 || sending_) {
        return;
    }
    if (DealUpload::isOnItsWay(id)) {
        showPrompt(DealUpload::kOnItsWayMessage, kCheckPromptSeconds);
        return;
    }
    AlertPresenter::current()->show(
        {QString(), KeptDealNotice::discardQuestion(keptState_, lastKept_.vin),
         {QStringLiteral("取消"), QStringLiteral("确定放弃")}},
        guarded(this, [this, id](int buttonIndex) {
            if (buttonIndex != 1 || id != keptDealId_ || sending_ || DealUpload::isOnItsWay(id)) {
                return;
            }
            sending_ = true;
            DealUpload::discard(id, this, [this] {
                sending_ = false;
                startOver();
            });
        }));
}

// The deal shown left the form (discarded, or recorded from another form): the quick-record form
// starts from nothing and takes up the next kept deal; a customer's form keeps the customer its
// screen gave it.
void ClinchDealViewController::startOver() {
    if (!isQuickRecord()) {
        clearDeal();
        return;
    }
    clearTableView();
    showNextKept();
}

void ClinchDealViewController::fail(const QString& message, double seconds) {
    showPrompt(message, seconds);
    if (ClinchDealDelegate* host = delegate()) {
        host->uploadDealInfoFail();
    }
}

// Everything entered goes, so the next deal starts from nothing: a value left behind would be
// shown again the next time the rows are built and could be sent with the next deal.
void ClinchDealViewController::clearTableView() {
    customerName_.clear();
    customerPhoneNum_.clear();
    customerId_ = 0;
    if (customerChooseCell_) {
        customerChooseCell_->setFieldText(QString());
    }
    clearDeal();
}

// The deal goes, its customer stays.
void ClinchDealViewController::clearDeal() {
    vin_.clear();
    dealDate_.clear();
    brandid_ = seriesid_ = specid_ = 0;
    brandname_.clear();
    seriesname_.clear();
    specname_.clear();
    billImage_ = QImage();
    billStream_.clear();
    ++pickedPhotos_;
    photoLost_ = false;
    keptDealId_ = 0;
    keptState_ = DealUpload::State::Typed;
    fillingId_ = 0;
    leftCar_.reset();
    lastKept_ = KeptDeal();
    showNotice();
    for (TextTableViewCell* cell : {carNumberCell_.data(), dateCell_.data(), carCell_.data()}) {
        if (cell) {
            cell->setFieldText(QString());
        }
    }
    if (billCell_) {
        billCell_->showPlaceholder();
        billCell_->btnBillImg()->setUserInteractionEnabled(isEdit_);
    }
}
