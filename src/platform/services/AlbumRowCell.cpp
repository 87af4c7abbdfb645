#include "platform/services/AlbumRowCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/SystemColor.h"

namespace {

// The middle square of `image`, as a grid cell shows a picture of any shape.
QImage middleSquare(const QImage& image) {
    const int side = std::min(image.width(), image.height());
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

} // namespace

AlbumRowCell::AlbumRowCell() : TableViewCell(Style::Default, kReuseIdentifier) {
    setSelectionStyle(SelectionStyle::None);
    for (int slot = 0; slot < kColumns; ++slot) {
        auto* button = new Button;
        button->setObjectName(QStringLiteral("albumPicture"));
        button->setBackgroundColor(SystemColor::paleBackground());
        contentView()->addSubview(button);
        connect(button, &Control::touchUpInside, this, [this, slot] {
            if (slot < paths_.size()) {
                Q_EMIT pictureTapped(paths_[slot]);
            }
        });
        buttons_.append(button);
    }
}

double AlbumRowCell::sideFor(double width) {
    return (width - (kColumns - 1) * kSpacing) / kColumns;
}

double AlbumRowCell::heightFor(double width) {
    return sideFor(width) + kSpacing;
}

void AlbumRowCell::setPictures(const QStringList& paths) {
    paths_ = paths.mid(0, kColumns);
    for (int slot = 0; slot < kColumns; ++slot) {
        buttons_[slot]->setBackgroundImage(Image());
        buttons_[slot]->setHidden(slot >= paths_.size());
    }
}

void AlbumRowCell::showThumbnail(const QString& path, const QImage& thumbnail) {
    const int slot = int(paths_.indexOf(path));
    if (slot < 0 || thumbnail.isNull()) {
        return;
    }
    buttons_[slot]->setBackgroundImage(Image(QPixmap::fromImage(middleSquare(thumbnail))));
}

void AlbumRowCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    setPictures({});
}

void AlbumRowCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double side = sideFor(bounds().width());
    for (int slot = 0; slot < kColumns; ++slot) {
        buttons_[slot]->setFrame(QRectF(slot * (side + kSpacing), kSpacing, side, side));
    }
}
