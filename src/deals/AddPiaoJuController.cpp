/*
 * Builds an invoice form from four cells that are made once and handed out by row. The VIN and the
 * code live only in their text fields, while the store and the photo are members with a copy on
 * show in a cell. typedInput() gathers all of them into one ScreenDraft, which both the kept draft
 * and the upload use. viewDidLoad() makes the cells first, then restores kept input into them,
 * then asks for the stores, because the later steps write into the cells. Picked photos are scaled
 * on arrival, so the rest of the code handles one size only.
 */
#include "deals/AddPiaoJuController.h"

#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/DianPuListController.h"
#include "deals/ShangChuanPiaoJuController.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/PhotoCell.h"
#include "kit/widgets/PhotoSourceSheet.h"
#include "kit/widgets/TextFieldCell.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "util/ImageAdditions.h"
#include "util/ReportManager.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cmath>

namespace {

// The values are row indexes, so their order is the order on screen, and RowCount has to stay one
// above the last row.
enum Row { PhotoRow = 0, StoreRow = 1, VinRow = 2, CodeRow = 3, RowCount = 4 };

const QString kPlaceholder = QStringLiteral("SelectFaPiaoDefault");
const QString kNoPhoto = QStringLiteral("请先选择票据照片");
constexpr double kPhotoRowHeight = 80;
constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 20;
constexpr double kFooterHeight = 100;
constexpr double kButtonHeight = 44;
constexpr double kBarItemPadding = 16;
// With the table at the top and not scrolled, header, rows and footer end at 20 + 80 + 3 * 44 +
// 100 = 332, above this centre.
constexpr double kLoadingCentreY = 380;

void prompt(const QString& text) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx,
                                                 AddPiaoJuController::kPromptSeconds, text);
}

// The typed text is held nowhere but in the cell's field, which is why the cell has to be kept
// when it scrolls away.
TextFieldCell* makeFieldCell(const QString& caption, const QString& placeholder) {
    auto* cell = new TextFieldCell(QString());
    cell->textFieldLabel()->setText(caption);
    cell->textField()->setPlaceholder(placeholder);
    cell->setKeptWhenOffScreen(true);
    return cell;
}

} // namespace

AddPiaoJuController::AddPiaoJuController(QObject* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

void AddPiaoJuController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(QStringLiteral("上传票据"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("上传票据")));
    // Leaving this way drops the draft before the pop, so the next visit starts with an empty
    // form.
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        draft_.forget();
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    auto* history = new Button;
    history->setObjectName(QStringLiteral("invoiceHistory"));
    history->titleLabel()->setFont(KQFlatSettings::flowBarButtonFont());
    history->setTitleColor(KQFlatSettings::invoiceBarItemTitle());
    history->setTitle(QStringLiteral("历史"));
    // The text width is rounded up so that the title is not clipped: a title 27.3 wide gives a
    // button of 28 + 16 = 44.
    history->setFrame(
        QRectF(0, 0,
               std::ceil(Font::lineSize(history->titleLabel()->font(), history->currentTitle()).width()) +
                   kBarItemPadding,
               44));
    connect(history, &Control::touchUpInside, this, &AddPiaoJuController::showHistory);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(history));
    tableView()->setBackgroundColor(KQFlatSettings::invoiceTableBackground());
    buildHeaderAndFooter();
    makeCells();
    showKeptInput();
    // This has to follow showKeptInput(), so that the snapshot holds the restored values and not
    // the empty fields.
    draft_.shows(typedInput());
    draft_.keepWhileOpen(this, [this]() -> std::optional<ScreenDraft> {
        // A store alone, put in by the list, is nothing typed.
        const bool typed = !chejiahaoTextField()->text().isEmpty() || !gouchemaTextField()->text().isEmpty() ||
                           !photo_.isNull();
        return typed ? std::optional<ScreenDraft>(typedInput()) : std::nullopt;
    });
    requestStores();
}

// Takes a snapshot of the form. The two store entries go in together or not at all, and the
// picture stays empty without a photo; showKeptInput() relies on both.
ScreenDraft AddPiaoJuController::typedInput() const {
    ScreenDraft typed;
    typed.fields = {{QStringLiteral("vin"), chejiahaoTextField()->text()},
                    {QStringLiteral("code"), gouchemaTextField()->text()}};
    if (!dianpuName_.isEmpty()) {
        typed.fields.insert(QStringLiteral("storeName"), dianpuName_);
        typed.fields.insert(QStringLiteral("storeId"), dianpuID_);
    }
    if (!photo_.isNull()) {
        // The buffer writes straight into typed.picture, so these JPEG bytes are the ones
        // saveBtnPressed() later sends as Base64.
        QBuffer buffer(&typed.picture);
        buffer.open(QIODevice::WriteOnly);
        photo_.save(&buffer, "JPEG", 100);
    }
    return typed;
}

// The reverse of typedInput(). Without a kept draft the fresh cells stay as makeCells() left them.
void AddPiaoJuController::showKeptInput() {
    const std::optional<ScreenDraft> kept = draft_.kept();
    if (!kept) {
        return;
    }
    chejiahaoTextField()->setText(kept->fields.value(QStringLiteral("vin")).toString());
    gouchemaTextField()->setText(kept->fields.value(QStringLiteral("code")).toString());
    // The key is missing when no store was chosen, and then the store field and the ID keep their
    // initial values.
    if (kept->fields.contains(QStringLiteral("storeId"))) {
        dianpuSelectedName(kept->fields.value(QStringLiteral("storeName")).toString(),
                           qint32(kept->fields.value(QStringLiteral("storeId")).toInt()));
    }
    // An empty or unreadable picture decodes to a null image, which leaves the placeholder up. A
    // good one was already scaled when it was picked, so it is not scaled again.
    const QImage photo = QImage::fromData(kept->picture, "JPEG");
    if (!photo.isNull()) {
        photo_ = photo;
        photoCell_->photoImageView()->setImage(Image(QPixmap::fromImage(photo_)));
    }
}

void AddPiaoJuController::buildHeaderAndFooter() {
    const double width = Screen::width();
    auto* header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::invoiceHeaderBackground());
    // The line takes the last half point of the header, from 19.5 to 20.
    auto* rule = new View(QRectF(0, kHeaderHeight - 0.5, width, 0.5));
    rule->setBackgroundColor(KQFlatSettings::invoiceHeaderLine());
    header->addSubview(rule);
    tableView()->setTableHeaderView(header);

    auto* footer = new View(QRectF(0, 0, width, kFooterHeight));
    // The button keeps 15 free at each side and 28 above and below: 28 + 44 + 28 = 100, the
    // footer's height.
    saveButton_ = new Button(QRectF(15, 28, width - 30, kButtonHeight));
    saveButton_->setObjectName(QStringLiteral("invoiceUpload"));
    saveButton_->setTitle(QStringLiteral("上传"));
    saveButton_->setTitleColor(KQFlatSettings::invoiceUploadTitle());
    saveButton_->setBackgroundColor(KQFlatSettings::invoiceUploadButton());
    saveButton_->setCornerRadius(5);
    connect(saveButton_, &Control::touchUpInside, this, &AddPiaoJuController::saveBtnPressed);
    footer->addSubview(saveButton_);
    tableView()->setTableFooterView(footer);
}

void AddPiaoJuController::makeCells() {
    photoCell_ = new PhotoCell(QString());
    photoCell_->title()->setText(QStringLiteral("票据"));
    photoCell_->photoImageView()->setCornerRadius(0);
    photoCell_->setKeptWhenOffScreen(true);
    // Needs photoCell_ to exist, and also makes sure that photo_ starts out null.
    showPlaceholder();

    storeCell_ = makeFieldCell(QStringLiteral("店铺名称"), QStringLiteral("请选择店铺"));
    // The store is not typed: its name and ID come as a pair through dianpuSelectedName(), and a
    // tap on the row opens the list.
    storeCell_->textField()->setEnabled(false);
    storeCell_->textField()->setText(QString());
    vinCell_ = makeFieldCell(QStringLiteral("车架号"), QStringLiteral("必填"));
    codeCell_ = makeFieldCell(QStringLiteral("购车码"), QStringLiteral("必填"));
    // The tag decides the length limit, 17 for the VIN and 10 for the code, the same lengths
    // saveBtnPressed() asks for.
    const std::pair<TextFieldCell*, int> fields[] = {{vinCell_, kVinTag}, {codeCell_, kCodeTag}};
    for (const auto& [cell, tag] : fields) {
        cell->arrowImg()->setHidden(true);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        TextField* field = cell->textField();
        field->setTag(tag);
        LimitInput::limit(field, tag == kVinTag ? kVinLimit : kCodeLimit);
    }
}

// Null until makeCells() has run. The code here that uses this and the two getters below does not
// check, so it must run after that.
TextField* AddPiaoJuController::dianpuTextField() const {
    return storeCell_ ? storeCell_->textField() : nullptr;
}

TextField* AddPiaoJuController::chejiahaoTextField() const {
    return vinCell_ ? vinCell_->textField() : nullptr;
}

TextField* AddPiaoJuController::gouchemaTextField() const {
    return codeCell_ ? codeCell_->textField() : nullptr;
}

// Only a salesperson of exactly one store has it preset; a failure presets nothing.
void AddPiaoJuController::requestStores() {
    // Without a signed-in user ID no request is made and no indicator is created.
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user || !user->userId) {
        return;
    }
    loadingIndicator_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    // Below the upload button, clear of the rows.
    loadingIndicator_->setCenter(QPointF(view()->bounds().center().x(), kLoadingCentreY));
    view()->addSubview(loadingIndicator_);
    loadingIndicator_->startAnimating();
    RKSHttpRequestDeal::getCompanyListWithSid(
        qint32(*user->userId),
        guarded(this,
                [this](const QList<DianPuSimpleEntity>& stores) {
                    loadingIndicator_->stopAnimating();
                    // With no store or several, the field is left alone and the choice is up to
                    // the user.
                    if (stores.size() == 1) {
                        dianpuSelectedName(stores.first().dealerName, qint32(stores.first().dealerID));
                    }
                }),
        guarded(this, [this](const QString&) { loadingIndicator_->stopAnimating(); }));
}

// The one place where the store changes, used by the store list, the single-store preset and the
// kept draft, so name, ID and shown text stay in step.
void AddPiaoJuController::dianpuSelectedName(const QString& name, qint32 ID) {
    dianpuName_ = name;
    dianpuID_ = ID;
    dianpuTextField()->setText(name);
}

// A picture of 4032 x 3024 becomes 1024 x 768, and 800.9 x 600 just becomes 800 x 600. The shorter
// side is worked out first, because it needs the longer side's old value. A square goes through
// the first branch.
QSize AddPiaoJuController::uploadSize(const QSizeF& size) {
    int width = int(size.width());
    int height = int(size.height());
    if (width >= height && width > kLongestSide) {
        height = int(double(height) * kLongestSide / width);
        width = kLongestSide;
    } else if (height > width && height > kLongestSide) {
        width = int(double(width) * kLongestSide / height);
        height = kLongestSide;
    }
    return QSize(width, height);
}

void AddPiaoJuController::choosePhotoSource() {
    PhotoSourceSheet::show(
        this, [this](const QImage& image) { imagePicked(image); }, PhotoSourceSheet::Editing::AlbumOnly);
}

// A null image leaves the earlier photo in place.
void AddPiaoJuController::imagePicked(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    photo_ = ImageAdditions::compressImage(image, QSizeF(uploadSize(image.size())));
    photoCell_->photoImageView()->setImage(Image(QPixmap::fromImage(photo_)));
}

// Clears photo_ together with the picture, since the upload check and the draft go by photo_ and
// not by what the row shows.
void AddPiaoJuController::showPlaceholder() {
    photo_ = QImage();
    photoCell_->photoImageView()->setImage(Image::named(kPlaceholder));
}

void AddPiaoJuController::saveBtnPressed() {
    ReportManager::r_clickMorePage_UploadInvoices_Done();
    endEditing();
    // Both patterns want the exact length and only ASCII letters and digits. The text is taken as
    // typed, so 16 characters or a space among 17 end in a prompt.
    static const QRegularExpression vinPattern(QStringLiteral("^[a-z0-9A-Z]{17,17}$"));
    static const QRegularExpression codePattern(QStringLiteral("^[a-z0-9A-Z]{10,10}$"));
    const QString vin = chejiahaoTextField()->text();
    const QString code = gouchemaTextField()->text();
    if (!vinPattern.match(vin).hasMatch()) {
        prompt(QStringLiteral("车架号需为17位数字或字母"));
        return;
    }
    if (!codePattern.match(code).hasMatch()) {
        prompt(QStringLiteral("购车码需为10位数字和字母"));
        return;
    }
    if (photo_.isNull()) {
        prompt(kNoPhoto);
        return;
    }
    // One snapshot serves the draft and the request, so the picture kept is byte for byte the one
    // sent. It is taken after the checks, so refused input never gets this far.
    const ScreenDraft typed = typedInput();
    const SessionDraft::Send send = draft_.send(typed);
    RKSHttpRequestDeal::postFaPiaoWithSid(
        qint32(UserInfo::signedInUserId()), dianpuID_, vin, code, QString::fromLatin1(typed.picture.toBase64()),
        send.success(guarded(this, [this](const QString& message) { uploaded(message); })),
        send.failure(guarded(this, [](const QString& message) { prompt(message); })));
}

// The fields and the photo are emptied before the new snapshot is taken, which therefore holds no
// more than the store, ready for the next invoice.
void AddPiaoJuController::uploaded(const QString& message) {
    prompt(message);
    chejiahaoTextField()->setText(QString());
    gouchemaTextField()->setText(QString());
    showPlaceholder();
    draft_.shows(typedInput());
}

void AddPiaoJuController::showHistory() {
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(new ShangChuanPiaoJuController, true);
    }
}

// Either field may have the focus, so both give it up.
void AddPiaoJuController::endEditing() {
    for (TextField* field : {chejiahaoTextField(), gouchemaTextField()}) {
        field->resignFirstResponder();
    }
}

int AddPiaoJuController::numberOfRowsInSection(TableView*, int) {
    return RowCount;
}

// Returns the same cell for a row every time; the default case is the code row.
TableViewCell* AddPiaoJuController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    switch (indexPath.row) {
    case PhotoRow:
        return photoCell_;
    case StoreRow:
        return storeCell_;
    case VinRow:
        return vinCell_;
    default:
        return codeCell_;
    }
}

double AddPiaoJuController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return indexPath.row == PhotoRow ? kPhotoRowHeight : kRowHeight;
}

void AddPiaoJuController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The keyboard goes away before a sheet or list opens; for the two text rows the tapped field
    // then takes the focus again.
    endEditing();
    switch (indexPath.row) {
    case PhotoRow:
        choosePhotoSource();
        break;
    case StoreRow:
        if (NavigationController* stack = navigationController()) {
            auto* picker = new DianPuListController;
            // The list reports the chosen store back through dianpuSelectedName().
            picker->setDelegate(this);
            stack->pushViewController(picker, true);
        }
        break;
    case VinRow:
        chejiahaoTextField()->becomeFirstResponder();
        break;
    default:
        gouchemaTextField()->becomeFirstResponder();
        break;
    }
}
