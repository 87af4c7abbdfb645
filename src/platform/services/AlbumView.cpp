#include "platform/services/AlbumView.h"

#include "platform/services/ThumbnailCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemColor.h"

#include <QPainter>

namespace {

constexpr double kBarHeight = 44;
constexpr double kRowHeight = 44;
constexpr double kMargin = 12;
constexpr double kButtonWidth = 60;

// The middle square of `image`, as a grid cell shows a picture of any shape.
QImage middleSquare(const QImage& image) {
    const int side = std::min(image.width(), image.height());
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

} // namespace

AlbumView::AlbumView(const QStringList& pictures, const QRectF& frame)
    : View(frame), pictures_(pictures), bar_(new View), titleLabel_(new Label), cancelButton_(new Button),
      otherButton_(new Button), otherLine_(new View), grid_(new ScrollView), emptyLabel_(new Label) {
    setBackgroundColor(Qt::white);
    bar_->setBackgroundColor(SystemColor::barBackground());
    addSubview(bar_);
    titleLabel_->setText(QStringLiteral("照片"));
    titleLabel_->setFont(Font::boldSystemFontOfSize(Font::StandardSize));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    bar_->addSubview(titleLabel_);
    cancelButton_->setTitle(QStringLiteral("取消"));
    cancelButton_->setTitleColor(SystemColor::systemBlue());
    cancelButton_->titleLabel()->setFont(Font::systemFontOfSize(Font::StandardSize));
    bar_->addSubview(cancelButton_);

    otherButton_->setTitle(QStringLiteral("从电脑中的其他位置选择…"));
    otherButton_->setTitleColor(SystemColor::systemBlue());
    otherButton_->titleLabel()->setFont(Font::systemFontOfSize(Font::SmallSize + 2));
    addSubview(otherButton_);
    otherLine_->setBackgroundColor(SystemColor::hairline());
    addSubview(otherLine_);

    grid_->setAlwaysBounceVertical(true);
    grid_->setDelegate(this);
    addSubview(grid_);
    for (int i = 0; i < pictures_.size(); ++i) {
        auto* cell = new Button;
        cell->setObjectName(QStringLiteral("albumPicture"));
        cell->setBackgroundColor(SystemColor::paleBackground());
        grid_->addSubview(cell);
        connect(cell, &Control::touchUpInside, this, [this, i] { Q_EMIT pictureChosen(pictures_[i]); });
        cells_.append(cell);
        requested_.append(false);
    }
    emptyLabel_->setText(QStringLiteral("相册中没有照片"));
    emptyLabel_->setFont(Font::systemFontOfSize(Font::StandardSize));
    emptyLabel_->setTextColor(Qt::gray);
    emptyLabel_->setTextAlignment(Qt::AlignCenter);
    emptyLabel_->setHidden(!pictures_.isEmpty());
    addSubview(emptyLabel_);

    connect(cancelButton_, &Control::touchUpInside, this, [this] { Q_EMIT cancelled(); });
    connect(otherButton_, &Control::touchUpInside, this, [this] { Q_EMIT otherLocationChosen(); });
}

double AlbumView::cellSide() const {
    return (bounds().width() - (kColumns - 1) * kSpacing) / kColumns;
}

void AlbumView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    const double barBottom = Screen::StatusBarHeight + kBarHeight;
    bar_->setFrame(QRectF(0, 0, width, barBottom));
    titleLabel_->setFrame(
        QRectF(kButtonWidth, Screen::StatusBarHeight, width - 2 * kButtonWidth, kBarHeight));
    cancelButton_->setFrame(QRectF(width - kButtonWidth, Screen::StatusBarHeight, kButtonWidth, kBarHeight));
    otherButton_->setFrame(QRectF(kMargin, barBottom, width - 2 * kMargin, kRowHeight));
    otherLine_->setFrame(QRectF(0, barBottom + kRowHeight - 0.5, width, 0.5));
    const double gridTop = barBottom + kRowHeight;
    grid_->setFrame(QRectF(0, gridTop, width, bounds().height() - gridTop));
    emptyLabel_->setFrame(QRectF(kMargin, gridTop, width - 2 * kMargin, kRowHeight * 2));

    const double side = cellSide();
    for (int i = 0; i < cells_.size(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        cells_[i]->setFrame(
            QRectF(column * (side + kSpacing), kSpacing + row * (side + kSpacing), side, side));
    }
    const int rows = (int(cells_.size()) + kColumns - 1) / kColumns;
    grid_->setContentSize(QSizeF(width, kSpacing + rows * (side + kSpacing)));
    loadVisibleThumbnails();
}

void AlbumView::scrollViewDidScroll(ScrollView*) {
    loadVisibleThumbnails();
}

void AlbumView::loadVisibleThumbnails() {
    const double side = cellSide();
    if (side <= 0) {
        return;
    }
    // The rows in sight and one beyond each end, so a short scroll finds them ready.
    const double top = grid_->contentOffset().y() - side;
    const double bottom = grid_->contentOffset().y() + grid_->bounds().height() + side;
    for (int i = 0; i < cells_.size(); ++i) {
        const QRectF cell = cells_[i]->frame();
        if (requested_[i] || cell.bottom() < top || cell.top() > bottom) {
            continue;
        }
        requested_[i] = true;
        ThumbnailCache::sharedInstance().thumbnail(
            pictures_[i], this, [this, i](const QImage& thumbnail) { showThumbnail(i, thumbnail); });
    }
}

void AlbumView::showThumbnail(int index, const QImage& thumbnail) {
    if (thumbnail.isNull()) {
        return;
    }
    cells_[index]->setBackgroundImage(Image(QPixmap::fromImage(middleSquare(thumbnail))));
}
