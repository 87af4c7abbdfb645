/*
 * Shows one bill photo, which comes from an address or directly as an image. Both ways cancel the
 * running download first, so that a late answer cannot replace the newer picture. A tap hands
 * whatever is on show at that moment, the placeholder included, to the shared zoom viewer.
 */
#include "deals/BillTableViewCell.h"

#include "deals/ZoomImageViewController.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QUrl>

const QString BillTableViewCell::kReuseIdentifier = QStringLiteral("BillTableViewCell");

namespace {

constexpr double kImageX = 15;

} // namespace

BillTableViewCell::BillTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier), imgBill_(new ImageView), btnBillImg_(new Button) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    imgBill_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(imgBill_);
    // Added after the image view, so it lies on top and gets the taps.
    contentView()->addSubview(btnBillImg_);
    showPlaceholder();
    connect(btnBillImg_, &Control::touchUpInside, this, &BillTableViewCell::ChooseBillBtnClicked);
}

void BillTableViewCell::loadPhoto(const QString& url) {
    download_.cancel();
    showPlaceholder();
    const QUrl address = QUrl::fromUserInput(url);
    if (url.isEmpty() || !address.isValid()) {
        return;
    }
    download_ = RemoteImageLoader::sharedInstance().load(address, this, [this](const QImage& image) {
        // A null image leaves the placeholder up.
        if (!image.isNull()) {
            imgBill_->setImage(Image(QPixmap::fromImage(image)));
        }
    });
}

void BillTableViewCell::showImage(const QImage& image) {
    download_.cancel();
    imgBill_->setImage(Image(QPixmap::fromImage(image)));
}

void BillTableViewCell::showPlaceholder() {
    imgBill_->setImage(Image::named(QStringLiteral("invoice")));
}

void BillTableViewCell::ChooseBillBtnClicked() {
    ZoomImageViewController::shareInstance().showCustomScrollViewWithImage(imgBill_->image());
}

void BillTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Centres the square vertically: in a row 80 high it starts at (80 - 50) / 2 = 15. Both views
    // share the frame, so the whole thumbnail can be tapped.
    const QRectF frame(kImageX, (bounds().height() - kImageSide) / 2, kImageSide, kImageSide);
    imgBill_->setFrame(frame);
    btnBillImg_->setFrame(frame);
}
