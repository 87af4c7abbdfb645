#include "account/EditeProfileViewController.h"

#include "account/AccountFlowForm.h"
#include "account/PhotoLoading.h"
#include "account/SexCell.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/PhotoCell.h"
#include "kit/widgets/PhotoSourceSheet.h"
#include "kit/widgets/TextFieldCell.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "util/ImageAdditions.h"
#include "util/ReportManager.h"

#include <QBuffer>
#include <QPixmap>

namespace {

constexpr double kTableHeaderHeight = 20;
constexpr double kRowHeights[] = {70, 45, 50};
constexpr int kNameMin = 2;
constexpr int kNameMax = 10;

} // namespace

EditeProfileViewController::EditeProfileViewController(QObject* parent)
    : TableViewController(TableView::Style::Plain, parent) {}

EditeProfileViewController::~EditeProfileViewController() {
    photoDownload_.cancel();
}

MUserInfo& EditeProfileViewController::tmpUser() {
    if (!tmpUser_) {
        tmpUser_ = MUserInfo::userWithUser(UserInfo::User().value_or(MUserInfo()));
    }
    return *tmpUser_;
}

TextField* EditeProfileViewController::nameTextField() const {
    return nameCell_ ? nameCell_->textField() : nullptr;
}

void EditeProfileViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(QStringLiteral("修改个人资料"));
    TableView* table = tableView();
    table->setTableFooterView(new View);
    table->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    table->setSeparatorColor(KQFlatSettings::profileHeaderLine());
    table->setBackgroundColor(KQFlatSettings::userCenterBackground());
    table->setScrollEnabled(false);
    auto* header = new View(QRectF(0, 0, table->bounds().width(), kTableHeaderHeight));
    header->setBackgroundColor(KQFlatSettings::profileHeaderBackground());
    auto* rule = new View(QRectF(0, kTableHeaderHeight - 0.5, table->bounds().width(), 0.5));
    rule->setBackgroundColor(KQFlatSettings::profileHeaderLine());
    header->addSubview(rule);
    table->setTableHeaderView(header);

    rightButton_ = AccountFlowForm::makeRightItem(QStringLiteral("保存"), this, [this] { save(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        draft_.forget();
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    makeCells();
    showKeptInput();
    draft_.shows(typedInput());
    draft_.keepWhileOpen(this, [this] { return typedInput(); });
}

ScreenDraft EditeProfileViewController::typedInput() {
    ScreenDraft draft;
    draft.fields = {{QStringLiteral("name"), nameTextField()->text()},
                    {QStringLiteral("sex"), tmpUser().sex.value_or(0)}};
    if (!tmpUser().userPhotoImage.isNull()) {
        QBuffer buffer(&draft.picture);
        buffer.open(QIODevice::WriteOnly);
        tmpUser().userPhotoImage.save(&buffer, "PNG");
    }
    return draft;
}

void EditeProfileViewController::showKeptInput() {
    const std::optional<ScreenDraft> kept = draft_.kept();
    if (!kept) {
        return;
    }
    nameTextField()->setText(kept->fields.value(QStringLiteral("name")).toString());
    const qint64 sex = kept->fields.value(QStringLiteral("sex")).toLongLong();
    if (sex == 1) {
        sexCell_->boySelected();
    } else if (sex == 2) {
        sexCell_->girlSelected();
    }
    imagePicked(QImage::fromData(kept->picture, "PNG"));
}

void EditeProfileViewController::makeCells() {
    photoCell_ = new PhotoCell(QString());
    photoCell_->title()->setText(QStringLiteral("头像"));
    const std::optional<MUserInfo> user = UserInfo::User();
    const qint64 sex = user && user->sex ? *user->sex : 0;
    if (sex == 1 || sex == 2) {
        PhotoLoading::load(photoCell_->photoImageView(), tmpUser().userPhoto,
                           Image::named(sex == 1 ? QStringLiteral("touxiang") : QStringLiteral("TouXiangN")),
                           photoDownload_);
    }
    nameCell_ = new TextFieldCell(QString());
    nameCell_->textFieldLabel()->setText(QStringLiteral("姓名"));
    nameCell_->textField()->setText(tmpUser().userName);
    sexCell_ = new SexCell;
    sexCell_->setDelegate(this);
    for (TableViewCell* cell :
         {static_cast<TableViewCell*>(photoCell_), static_cast<TableViewCell*>(nameCell_),
          static_cast<TableViewCell*>(sexCell_)}) {
        cell->setKeptWhenOffScreen(true);
    }
}

int EditeProfileViewController::numberOfRowsInSection(TableView*, int) {
    return 3;
}

TableViewCell* EditeProfileViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    switch (indexPath.row) {
    case 0:
        return photoCell_;
    case 1:
        return nameCell_;
    default:
        return sexCell_;
    }
}

double EditeProfileViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return kRowHeights[qBound(0, indexPath.row, 2)];
}

void EditeProfileViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    endEditing();
    if (indexPath.row == 0) {
        choosePhotoSource();
    } else if (indexPath.row == 1) {
        nameTextField()->becomeFirstResponder();
    }
}

void EditeProfileViewController::choosePhotoSource() {
    // The profile photo is square: the picker ends with its crop step.
    PhotoSourceSheet::show(
        this, [this](const QImage& image) { imagePicked(image); }, PhotoSourceSheet::Editing::Always);
}

void EditeProfileViewController::imagePicked(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    const QImage square = ImageAdditions::scaleToSize(image, QSizeF(kPhotoSide, kPhotoSide));
    photoDownload_.cancel();
    photoCell_->photoImageView()->setImage(PhotoLoading::circled(Image(QPixmap::fromImage(square))));
    tmpUser().userPhotoImage = square;
}

void EditeProfileViewController::isBoyCallback() {
    tmpUser().sex = 1;
}

void EditeProfileViewController::isGirlCallback() {
    tmpUser().sex = 2;
}

void EditeProfileViewController::endEditing() {
    AccountFlowForm::endEditing(tableView());
}

void EditeProfileViewController::save() {
    ReportManager::r_clickMorePage_PInfoEditPage();
    rightButton_->setEnabled(false);
    endEditing();
    MUserInfo& edited = tmpUser();
    edited.userName = nameTextField()->text();
    const QString sexText = edited.sex == 1 ? QStringLiteral("男") : QStringLiteral("女");
    if (edited.userName.size() < kNameMin || edited.userName.size() > kNameMax) {
        AccountFlowForm::prompt(QStringLiteral("姓名长度为2-10个字符"), kPromptSeconds);
        rightButton_->setEnabled(true);
        return;
    }
    const std::optional<QImage> photo =
        edited.userPhotoImage.isNull() ? std::nullopt : std::optional<QImage>(edited.userPhotoImage);
    const SessionDraft::Send send = draft_.send(typedInput());
    RKSHttpRequestLogin::editUserInfo(
        edited, UserInfo::User().value_or(MUserInfo()), sexText, photo,
        send.success(guarded(
            this, [this](qint64, const QString&, const QString& photoAddress) { saved(photoAddress); })),
        send.failure(guarded(this, [this](const QString& message) { saveFailed(message); })));
}

void EditeProfileViewController::saved(const QString& photoAddress) {
    draft_.shows(typedInput());
    // The session may have changed hands while the request ran; only its own user is updated.
    std::optional<MUserInfo> user = UserInfo::User();
    if (user && user->userId == tmpUser().userId) {
        user->userName = tmpUser().userName;
        user->sex = tmpUser().sex;
        user->userPhoto = photoAddress;
        UserDefaultOperation::saveUserInfo(user);
    }
    if (EditeProfileDelegate* delegate = delegate_.get()) {
        delegate->editeProfileSuccess();
    }
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void EditeProfileViewController::saveFailed(const QString& message) {
    rightButton_->setEnabled(true);
    AccountFlowForm::prompt(message, kPromptSeconds);
}
