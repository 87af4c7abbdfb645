#include "platform/services/AlbumView.h"

#include "platform/services/AlbumRowCell.h"
#include "platform/services/ThumbnailCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

constexpr double kBarHeight = 44;
constexpr double kRowHeight = 44;
constexpr double kMargin = 12;
constexpr double kButtonWidth = 60;

} // namespace

AlbumView::AlbumView(const QRectF& frame)
    : View(frame), bar_(new View), titleLabel_(new Label), cancelButton_(new Button), otherButton_(new Button),
      otherLine_(new View), grid_(new TableView), emptyLabel_(new Label) {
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

    grid_->setSeparatorStyle(TableView::SeparatorStyle::None);
    grid_->setAllowsSelection(false);
    // The gap below the last row, as between rows.
    grid_->setTableFooterView(new View(QRectF(0, 0, 0, AlbumRowCell::kSpacing)));
    grid_->setDataSource(this);
    grid_->setDelegate(this);
    addSubview(grid_);
    emptyLabel_->setText(QStringLiteral("相册中没有照片"));
    emptyLabel_->setFont(Font::systemFontOfSize(Font::StandardSize));
    emptyLabel_->setTextColor(Qt::gray);
    emptyLabel_->setTextAlignment(Qt::AlignCenter);
    emptyLabel_->setHidden(true);
    addSubview(emptyLabel_);

    connect(cancelButton_, &Control::touchUpInside, this, [this] { Q_EMIT cancelled(); });
    connect(otherButton_, &Control::touchUpInside, this, [this] { Q_EMIT otherLocationChosen(); });
}

void AlbumView::setPictures(const QStringList& pictures) {
    pictures_ = pictures;
    listed_ = true;
    prefetched_.clear();
    emptyLabel_->setHidden(!pictures_.isEmpty());
    grid_->reloadData();
    prefetchNearRows();
}

Button* AlbumView::cellAt(int index) const {
    if (index < 0 || index >= pictures_.size()) {
        return nullptr;
    }
    auto* row = qobject_cast<AlbumRowCell*>(
        grid_->cellForRowAtIndexPath(IndexPath::forRow(index / AlbumRowCell::kColumns, 0)));
    return row ? row->buttonAt(index % AlbumRowCell::kColumns) : nullptr;
}

int AlbumView::numberOfRowsInSection(TableView*, int) {
    // The last row may be partly filled.
    return int((pictures_.size() + AlbumRowCell::kColumns - 1) / AlbumRowCell::kColumns);
}

QStringList AlbumView::picturesOfRow(int row) const {
    return pictures_.mid(qsizetype(row) * AlbumRowCell::kColumns, AlbumRowCell::kColumns);
}

TableViewCell* AlbumView::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    auto* cell = static_cast<AlbumRowCell*>(tableView->dequeueReusableCellWithIdentifier(AlbumRowCell::kReuseIdentifier));
    if (!cell) {
        cell = new AlbumRowCell;
        connect(cell, &AlbumRowCell::pictureTapped, this, &AlbumView::pictureChosen);
    }
    const QStringList paths = picturesOfRow(indexPath.row);
    cell->setPictures(paths);
    for (const QString& path : paths) {
        ThumbnailCache::sharedInstance().thumbnail(
            path, cell, [cell, path](const QImage& thumbnail) { cell->showThumbnail(path, thumbnail); });
    }
    return cell;
}

void AlbumView::scrollViewDidScroll(ScrollView*) {
    prefetchNearRows();
}

void AlbumView::prefetchNearRows() {
    const QList<IndexPath> shown = grid_->indexPathsForVisibleRows();
    if (shown.isEmpty()) {
        return;
    }
    const auto [first, last] = std::minmax_element(shown.begin(), shown.end());
    for (const int row : {first->row - 1, last->row + 1}) {
        if (row < 0 || row >= numberOfRowsInSection(grid_, 0) || prefetched_.contains(row)) {
            continue;
        }
        prefetched_.insert(row);
        for (const QString& path : picturesOfRow(row)) {
            ThumbnailCache::sharedInstance().thumbnail(path, this, [](const QImage&) {});
        }
    }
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
    const double rowHeight = AlbumRowCell::heightFor(width);
    if (rowHeight != grid_->rowHeight()) {
        grid_->setRowHeight(rowHeight);
        grid_->reloadData();
        prefetchNearRows();
    }
}
