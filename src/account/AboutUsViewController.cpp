/*
 * Lays the page out from top to bottom once the view has loaded, each frame starting from the
 * bottom of the one above, so moving one element shifts those below it. A tap on the button does
 * not upload at once: it opens an alert, and only its first answer passes the upload on to the
 * logger, together with the window the page is in.
 */
#include "account/AboutUsViewController.h"

#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "log/Logger.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace {

// With these values the logo spans 50 to 130, the name 144 to 170, the version 174 to 194 and the
// button 244 to 288.
constexpr double kLogoTop = 50;
constexpr double kLogoSide = 80;
constexpr double kInset = 15;

} // namespace

const QString AboutUsViewController::kUploadTitle = QStringLiteral("上传日志");
const QString AboutUsViewController::kUploadMessage =
    QStringLiteral("操作日志上传仅用于排查客户端的问题，上传可能需要几分钟。\n在上传日志前，请您确认已经和Mor"
                   "vane的技术人员取得联系。");

AboutUsViewController::AboutUsViewController(QObject* parent) : KQViewController(parent) {}

QString AboutUsViewController::versionText(const QString& shortVersion) {
    // "3.2" becomes "V3.2"; an empty version leaves a bare "V".
    return QStringLiteral("V%1").arg(shortVersion);
}

void AboutUsViewController::viewDidLoad() {
    KQViewController::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    View* page = view();
    const double width = page->bounds().width();

    auto* logo = new ImageView(Image::named(QStringLiteral("AboutLogo")));
    // On a page 320 wide the logo starts at x = 120; the two flexible margins keep it centred when
    // the width changes, its size staying fixed.
    logo->setFrame(QRectF((width - kLogoSide) / 2, kLogoTop, kLogoSide, kLogoSide));
    logo->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    page->addSubview(logo);

    auto* name = new Label(QRectF(0, kLogoTop + kLogoSide + 14, width, 26));
    name->setText(QStringLiteral("Zelvaro"));
    name->setFont(KQFlatSettings::aboutNameFont());
    name->setTextColor(KQFlatSettings::userCenterName());
    name->setTextAlignment(Qt::AlignCenter);
    name->setAutoresizingMask(View::FlexibleWidth);
    page->addSubview(name);

    LocalVersionLabel_ = new Label(QRectF(0, name->frame().bottom() + 4, width, 20));
    LocalVersionLabel_->setText(versionText(BundleInfo::shortVersion()));
    LocalVersionLabel_->setFont(KQFlatSettings::aboutVersionFont());
    LocalVersionLabel_->setTextColor(KQFlatSettings::aboutVersionText());
    LocalVersionLabel_->setTextAlignment(Qt::AlignCenter);
    LocalVersionLabel_->setAutoresizingMask(View::FlexibleWidth);
    page->addSubview(LocalVersionLabel_);

    uploadButton_ =
        new Button(QRectF(kInset, LocalVersionLabel_->frame().bottom() + 50, width - 2 * kInset, 44));
    uploadButton_->setBackgroundImage(Image::filled(KQFlatSettings::aboutUploadButton()));
    uploadButton_->setTitleColor(KQFlatSettings::aboutUploadTitle());
    uploadButton_->titleLabel()->setFont(KQFlatSettings::aboutUploadFont());
    uploadButton_->setTitle(QStringLiteral("上传操作日志"));
    uploadButton_->setCornerRadius(3);
    uploadButton_->setClipsToBounds(true);
    uploadButton_->setAutoresizingMask(View::FlexibleWidth);
    page->addSubview(uploadButton_);
    connect(uploadButton_, &Control::touchUpInside, this, &AboutUsViewController::uploadLogs);

    // The stack is looked up at the tap, not while the page is built; outside a navigation
    // controller the tap does nothing.
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
}

void AboutUsViewController::uploadLogs() {
    AlertPresenter::current()->show(
        {kUploadTitle, kUploadMessage, {QStringLiteral("确定"), QStringLiteral("取消")}},
        guarded(this, [this](int index) {
            // The index follows the order of the titles above, 0 for 确定 and 1 for 取消, so
            // reordering them would make cancelling start the upload.
            if (index == 0) {
                // The window is taken when the answer comes; the cast gives null if there is none
                // or it is not a View.
                Logger::shareInstance()->uploadLoggerEx(qobject_cast<View*>(view()->window()));
            }
        }));
}
