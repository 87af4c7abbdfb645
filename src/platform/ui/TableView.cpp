#include "platform/ui/TableView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableHeaderFooterView.h"
#include "platform/ui/TableIndexBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TouchRouter.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGroupedGap = 10;
constexpr double kFadeSeconds = 0.3;

int countBelow(const QList<int>& values, int limit) {
    return int(std::count_if(values.begin(), values.end(), [limit](int value) { return value < limit; }));
}

// Where an index lands after removing `deleted` (old indexes) and inserting `inserted` (new
// indexes, ascending).
int shifted(int index, const QList<int>& deleted, const QList<int>& inserted) {
    int moved = index - countBelow(deleted, index);
    for (int insertion : inserted) {
        if (insertion <= moved) {
            ++moved;
        }
    }
    return moved;
}

QList<int> rowsOf(const QList<IndexPath>& paths, int section) {
    QList<int> rows;
    for (const IndexPath& path : paths) {
        if (path.section == section) {
            rows.append(path.row);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<int> sortedUnique(QList<int> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

TableView::TableView(Style style, const QRectF& frame) : ScrollView(frame), style_(style), indexBar_(new TableIndexBar) {
    setAlwaysBounceVertical(true);
    // The grouped style's grey is the only use of this colour.
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
    addSubview(indexBar_);
    connect(indexBar_, &TableIndexBar::titleTouched, this, [this](int index, const QString& title) {
        if (TableViewDataSource* source = dataSource()) {
            scrollToSection(source->sectionForSectionIndexTitle(this, title, index));
        }
    });
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_.set(delegate);
    ScrollView::setDelegate(delegate);
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    layoutRows();
}

void TableView::setSeparatorColor(const QColor& color) {
    separatorColor_ = color;
    layoutRows();
}

void TableView::setTableHeaderView(View* view) {
    if (tableHeaderView_ != view) {
        delete tableHeaderView_;
    }
    tableHeaderView_ = view;
    if (view) {
        addSubview(view);
    }
    if (loaded_) {
        rebuildLayout();
        layoutRows();
    }
}

void TableView::setTableFooterView(View* view) {
    if (tableFooterView_ != view) {
        delete tableFooterView_;
    }
    tableFooterView_ = view;
    if (view) {
        addSubview(view);
    }
    if (loaded_) {
        rebuildLayout();
        layoutRows();
    }
}

void TableView::reloadData() {
    loaded_ = true;
    pending_ = Updates();
    for (const auto& [path, cell] : std::exchange(visible_, {})) {
        recycle(cell);
    }
    dropSupplements();
    selected_.reset();
    rebuildLayout();
    layoutRows();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation) {
    pending_.reloadedRows += paths;
    noteAnimation(animation);
}

void TableView::reloadSections(const QList<int>& sections, RowAnimation animation) {
    pending_.reloadedSections += sections;
    noteAnimation(animation);
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation) {
    pending_.insertedRows += paths;
    noteAnimation(animation);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation) {
    pending_.deletedRows += paths;
    noteAnimation(animation);
}

void TableView::insertSections(const QList<int>& sections, RowAnimation animation) {
    pending_.insertedSections += sections;
    noteAnimation(animation);
}

void TableView::deleteSections(const QList<int>& sections, RowAnimation animation) {
    pending_.deletedSections += sections;
    noteAnimation(animation);
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        commitUpdates();
    }
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
    auto found = pool_.find(identifier);
    if (found == pool_.end() || found->isEmpty()) {
        return nullptr;
    }
    TableViewCell* cell = found->takeLast();
    cell->prepareForReuse();
    return cell;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    const auto found = visible_.find(path);
    return found == visible_.end() ? nullptr : found->second;
}

QList<TableViewCell*> TableView::visibleCells() const {
    QList<TableViewCell*> cells;
    for (const auto& [path, cell] : visible_) {
        cells.append(cell);
    }
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    QList<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.append(path);
    }
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown == cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& point) const {
    return layout_.rowAt(point.y());
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    const auto row = layout_.row(path);
    return row ? QRectF(0, row->first, bounds().width(), row->second) : QRectF();
}

QRectF TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return QRectF();
    }
    const double top = layout_.sectionTop(section);
    return QRectF(0, top, bounds().width(), layout_.sectionBottom(section) - top);
}

View* TableView::headerViewForSection(int section) const {
    const auto found = headers_.find(section);
    return found == headers_.end() ? nullptr : found->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated) {
    const QRectF row = rectForRowAtIndexPath(path);
    if (row.isNull()) {
        return;
    }
    const double visibleTop = contentOffset().y() + contentInset().top;
    const double visibleHeight = bounds().height() - contentInset().top - contentInset().bottom;
    // In the plain style the row's section header stays over the top of the list while its
    // section passes: a row brought to the top goes just under that header, not beneath it.
    const double pinnedHeader = style_ == Style::Plain ? layout_.headerHeight(path.section) : 0;
    if (position == ScrollPosition::None) {
        if (row.top() < visibleTop + pinnedHeader) {
            position = ScrollPosition::Top;
        } else if (row.bottom() > visibleTop + visibleHeight) {
            position = ScrollPosition::Bottom;
        } else {
            return;
        }
    }
    double top = row.top() - pinnedHeader;
    if (position == ScrollPosition::Middle) {
        top = row.center().y() - visibleHeight / 2;
    } else if (position == ScrollPosition::Bottom) {
        top = row.bottom() - visibleHeight;
    }
    const double y = std::clamp(top - contentInset().top, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, ScrollPosition position) {
    if (!layout_.contains(path)) {
        return;
    }
    if (selected_ && *selected_ != path) {
        deselectRowAtIndexPath(*selected_, animated);
    }
    selected_ = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) {
        cell->setSelected(true, animated);
    }
    if (position != ScrollPosition::None) {
        scrollToRowAtIndexPath(path, position, animated);
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    if (selected_ != path) {
        return;
    }
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) {
        cell->setSelected(false, animated);
    }
}

void TableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    if (contentSize().width() != bounds().width()) {
        setContentSize(QSizeF(bounds().width(), contentSize().height()));
    }
    layoutRows();
}

void TableView::didScroll() {
    layoutRows();
    ScrollView::didScroll();
}

void TableView::didEndDragging(bool willDecelerate) {
    // A row the finger held off the table goes now, even when the content stays where it is.
    layoutRows();
    ScrollView::didEndDragging(willDecelerate);
}

bool TableView::shouldBeginDrag() const {
    if (!indexBar_->isHidden() &&
        indexBar_->frame().contains(panGestureRecognizer()->startLocationInView(this) + contentOffset())) {
        return false;
    }
    return ScrollView::shouldBeginDrag();
}

void TableView::cellWasTapped(TableViewCell* cell) {
    const std::optional<IndexPath> path = indexPathForCell(cell);
    if (!path || !allowsSelection_) {
        return;
    }
    TableViewDelegate* receiver = tableDelegate();
    if (selected_ && *selected_ != *path) {
        const IndexPath previous = *selected_;
        deselectRowAtIndexPath(previous, false);
        if (receiver) {
            receiver->didDeselectRowAtIndexPath(this, previous);
        }
    }
    selected_ = path;
    cell->setSelected(true, false);
    if (receiver) {
        receiver->didSelectRowAtIndexPath(this, *path);
    }
}

void TableView::rebuildLayout() {
    const std::optional<RowStart> lastRowShownToTheEnd =
        contentOffset().y() >= maximumContentOffset().y() ? lastRowStart() : std::nullopt;
    TableViewDataSource* source = dataSource();
    const int sectionCount = source ? std::max(0, source->numberOfSectionsInTableView(this)) : 0;
    std::vector<TableLayout::Section> sections(static_cast<size_t>(sectionCount));
    for (int section = 0; section < sectionCount; ++section) {
        TableLayout::Section& spec = sections[size_t(section)];
        const int rows = std::max(0, source->numberOfRowsInSection(this, section));
        spec.headerHeight = headerHeightFor(section);
        spec.footerHeight = footerHeightFor(section);
        spec.rowHeights.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            spec.rowHeights.push_back(rowHeightFor(IndexPath{section, row}));
        }
    }
    const double headerHeight = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    const double footerHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    layout_.build(headerHeight, sections, footerHeight);
    indexBar_->setTitles(source ? source->sectionIndexTitlesForTableView(this) : QStringList());
    placeContent(lastRowShownToTheEnd);
}

void TableView::remeasureRows(const QList<IndexPath>& paths) {
    const std::optional<RowStart> lastRowShownToTheEnd =
        contentOffset().y() >= maximumContentOffset().y() ? lastRowStart() : std::nullopt;
    for (const IndexPath& path : paths) {
        if (layout_.contains(path)) {
            layout_.setRowHeight(path, rowHeightFor(path));
        }
    }
    placeContent(lastRowShownToTheEnd);
}

double TableView::rowHeightFor(const IndexPath& path) {
    if (TableViewDelegate* receiver = tableDelegate()) {
        const double height = receiver->heightForRowAtIndexPath(this, path);
        if (height >= 0) {
            return height;
        }
    }
    return rowHeight_;
}

void TableView::placeContent(const std::optional<RowStart>& lastRowShownToTheEnd) {
    setContentSize(QSizeF(bounds().width(), layout_.contentHeight()));
    if (tableHeaderView_) {
        tableHeaderView_->setFrame(QRectF(0, 0, bounds().width(), tableHeaderView_->frame().height()));
    }
    if (tableFooterView_) {
        tableFooterView_->setFrame(
            QRectF(0, layout_.tableFooterTop(), bounds().width(), tableFooterView_->frame().height()));
    }
    keepOffsetWithinContent();
    keepGrownEndInView(lastRowShownToTheEnd);
}

void TableView::keepOffsetWithinContent() {
    if (isDragging() || isDecelerating()) {
        return;
    }
    const double end = maximumContentOffset().y();
    if (contentOffset().y() > end) {
        setContentOffset(QPointF(contentOffset().x(), end), false);
    }
}

void TableView::keepGrownEndInView(const std::optional<RowStart>& lastRowShownToTheEnd) {
    if (!lastRowShownToTheEnd || isDragging() || isDecelerating()) {
        return;
    }
    const std::optional<RowStart> last = lastRowStart();
    const double end = maximumContentOffset().y();
    if (last == lastRowShownToTheEnd && contentOffset().y() < end) {
        setContentOffset(QPointF(contentOffset().x(), end), false);
    }
}

std::optional<TableView::RowStart> TableView::lastRowStart() const {
    for (int section = layout_.numberOfSections() - 1; section >= 0; --section) {
        if (const int rows = layout_.numberOfRows(section); rows > 0) {
            const IndexPath path{section, rows - 1};
            return RowStart{path, layout_.row(path)->first};
        }
    }
    return std::nullopt;
}

double TableView::headerHeightFor(int section) const {
    if (TableViewDelegate* receiver = tableDelegate()) {
        const double height = receiver->heightForHeaderInSection(const_cast<TableView*>(this), section);
        if (height >= 0) {
            return height;
        }
    }
    TableViewDataSource* source = dataSource();
    if (source && !source->titleForHeaderInSection(const_cast<TableView*>(this), section).isEmpty()) {
        return sectionHeaderHeight_;
    }
    return style_ == Style::Grouped ? kGroupedGap : 0;
}

double TableView::footerHeightFor(int section) const {
    if (TableViewDelegate* receiver = tableDelegate()) {
        const double height = receiver->heightForFooterInSection(const_cast<TableView*>(this), section);
        if (height >= 0) {
            return height;
        }
    }
    TableViewDataSource* source = dataSource();
    if (source && !source->titleForFooterInSection(const_cast<TableView*>(this), section).isEmpty()) {
        return sectionFooterHeight_;
    }
    return style_ == Style::Grouped ? kGroupedGap : 0;
}

void TableView::layoutRows() {
    if (!loaded_) {
        return;
    }
    const double top = contentOffset().y();
    const double bottom = top + bounds().height();
    const std::vector<IndexPath> wanted = layout_.rowsIn(top, bottom);
    for (auto it = visible_.begin(); it != visible_.end();) {
        // The row the finger went down on keeps its cell, off the table or not, until the finger
        // lifts: the drag's lift goes to that cell, and without it the drag would never end.
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first) &&
            !TouchRouter::instance().holdsTouch(it->second)) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    const double width = bounds().width();
    for (const IndexPath& path : wanted) {
        const auto row = layout_.row(path);
        const QRectF frame = onPixelLines(QRectF(0, row->first, width, row->second));
        if (TableViewCell* cell = cellForRowAtIndexPath(path)) {
            cell->setFrame(frame);
            continue;
        }
        TableViewCell* cell = makeCell(path);
        cell->setFrame(frame);
        if (TableViewDelegate* receiver = tableDelegate()) {
            receiver->willDisplayCell(this, cell, path);
        }
    }
    layoutSupplements(layout_.sectionsIn(top, bottom), top);
    if (!indexBar_->isHidden()) {
        indexBar_->setFrame(QRectF(width - TableIndexBar::Width, top + contentInset().top, TableIndexBar::Width,
                                   std::max(0.0, bounds().height() - contentInset().top - contentInset().bottom)));
        indexBar_->raise();
    }
}

void TableView::layoutSupplements(const std::vector<int>& sections, double top) {
    TableViewDelegate* receiver = tableDelegate();
    TableViewDataSource* source = dataSource();
    const double width = bounds().width();
    for (auto* views : {&headers_, &footers_}) {
        for (auto it = views->begin(); it != views->end();) {
            if (!std::binary_search(sections.begin(), sections.end(), it->first)) {
                it->second->deleteLater();
                it->second->setHidden(true);
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int section : sections) {
        const double headerHeight = layout_.headerHeight(section);
        if (headerHeight > 0) {
            View*& header = headers_[section];
            if (!header) {
                header = receiver ? receiver->viewForHeaderInSection(this, section) : nullptr;
                if (!header) {
                    header = new TableHeaderFooterView(source ? source->titleForHeaderInSection(this, section) : QString());
                }
                addSubview(header);
            }
            double y = layout_.sectionTop(section);
            if (style_ == Style::Plain) {
                // The header stays at the top while its section passes, pushed up by the next one.
                y = std::max(y, std::min(top + contentInset().top, layout_.rowsBottom(section) - headerHeight));
            }
            header->setFrame(onPixelLines(QRectF(0, y, width, headerHeight)));
            header->raise();
        }
        const double footerHeight = layout_.footerHeight(section);
        if (footerHeight > 0) {
            View*& footer = footers_[section];
            if (!footer) {
                footer = receiver ? receiver->viewForFooterInSection(this, section) : nullptr;
                if (!footer) {
                    footer = new TableHeaderFooterView(source ? source->titleForFooterInSection(this, section) : QString());
                }
                addSubview(footer);
            }
            footer->setFrame(onPixelLines(QRectF(0, layout_.rowsBottom(section), width, footerHeight)));
        }
    }
}

QRectF TableView::onPixelLines(const QRectF& frame) const {
    constexpr double kEpsilon = 1e-6;
    const double origin = subviewOrigin().y();
    const double top = std::ceil(frame.top() - origin - kEpsilon);
    const double bottom = std::ceil(frame.bottom() - origin - kEpsilon);
    return QRectF(frame.left(), top + origin, frame.width(), bottom - top);
}

TableViewCell* TableView::makeCell(const IndexPath& path) {
    TableViewDataSource* source = dataSource();
    TableViewCell* cell = source ? source->cellForRowAtIndexPath(this, path) : nullptr;
    if (!cell) {
        qWarning("TableView: the data source gave no cell for row %d of section %d", path.row, path.section);
        cell = new TableViewCell;
    }
    if (cell->superview() != this) {
        addSubview(cell);
    }
    cell->setHidden(false);
    cell->setSeparatorShown(separatorStyle_ == SeparatorStyle::SingleLine, separatorColor_, separatorInset_);
    cell->setSelected(selected_ == path, false);
    visible_[path] = cell;
    return cell;
}

void TableView::recycle(TableViewCell* cell) {
    cell->setHidden(true);
    if (cell->reuseIdentifier().isEmpty()) {
        if (!cell->isKeptWhenOffScreen()) {
            cell->deleteLater();
        }
        return;
    }
    QList<TableViewCell*>& free = pool_[cell->reuseIdentifier()];
    if (!free.contains(cell)) {
        free.append(cell);
    }
}

void TableView::dropSupplements() {
    for (auto* views : {&headers_, &footers_}) {
        for (const auto& [section, view] : std::exchange(*views, {})) {
            view->setHidden(true);
            view->deleteLater();
        }
    }
}

void TableView::noteAnimation(RowAnimation animation) {
    if (animation != RowAnimation::None) {
        pending_.animation = animation;
    }
    if (updateDepth_ == 0) {
        commitUpdates();
    }
}

void TableView::commitUpdates() {
    const Updates updates = std::exchange(pending_, Updates());
    if (!loaded_) {
        reloadData();
        return;
    }
    if (!applyUpdates(updates)) {
        qWarning("TableView: the row or section changes do not match the data source; reloading");
        reloadData();
    }
}

bool TableView::applyUpdates(const Updates& updates) {
    TableViewDataSource* source = dataSource();
    if (!source) {
        return false;
    }
    const int oldSections = numberOfSections();
    const QList<int> deletedSections = sortedUnique(updates.deletedSections);
    const QList<int> insertedSections = sortedUnique(updates.insertedSections);
    const int newSections = std::max(0, source->numberOfSectionsInTableView(this));
    const auto outside = [](const QList<int>& sections, int count) {
        return std::any_of(sections.begin(), sections.end(), [count](int section) { return section < 0 || section >= count; });
    };
    if (outside(deletedSections, oldSections) || outside(insertedSections, newSections) ||
        newSections != oldSections - deletedSections.size() + insertedSections.size()) {
        return false;
    }
    // Check every surviving section's new row count against the changes.
    std::vector<int> oldToNew(size_t(oldSections), -1);
    for (int section = 0; section < oldSections; ++section) {
        if (!deletedSections.contains(section)) {
            oldToNew[size_t(section)] = shifted(section, deletedSections, insertedSections);
        }
    }
    for (int section = 0; section < oldSections; ++section) {
        const int target = oldToNew[size_t(section)];
        if (target < 0) {
            continue;
        }
        const int oldRows = numberOfRowsInSection(section);
        const int newRows = std::max(0, source->numberOfRowsInSection(this, target));
        const QList<int> deletedRows = rowsOf(updates.deletedRows, section);
        const QList<int> insertedRows = rowsOf(updates.insertedRows, target);
        if (outside(deletedRows, oldRows) || outside(insertedRows, newRows) ||
            newRows != oldRows - deletedRows.size() + insertedRows.size()) {
            return false;
        }
    }
    const auto newPathOf = [&](const IndexPath& path) -> std::optional<IndexPath> {
        const int target = oldToNew[size_t(path.section)];
        if (target < 0 || updates.reloadedSections.contains(path.section) ||
            rowsOf(updates.deletedRows, path.section).contains(path.row) || updates.reloadedRows.contains(path)) {
            return std::nullopt;
        }
        return IndexPath{target, shifted(path.row, rowsOf(updates.deletedRows, path.section),
                                         rowsOf(updates.insertedRows, target))};
    };
    std::map<IndexPath, TableViewCell*> kept;
    for (const auto& [path, cell] : std::exchange(visible_, {})) {
        if (const auto moved = newPathOf(path)) {
            kept[*moved] = cell;
        } else {
            recycle(cell);
        }
    }
    visible_ = std::move(kept);
    if (selected_) {
        selected_ = newPathOf(*selected_);
    }
    dropSupplements();
    const bool reloadsRowsOnly = updates.deletedSections.isEmpty() && updates.insertedSections.isEmpty() &&
                                 updates.reloadedSections.isEmpty() && updates.deletedRows.isEmpty() &&
                                 updates.insertedRows.isEmpty();
    if (reloadsRowsOnly) {
        remeasureRows(updates.reloadedRows);
    } else {
        rebuildLayout();
    }
    layoutRows();
    if (updates.animation == RowAnimation::Fade) {
        QList<TableViewCell*> appearing;
        for (const auto& [path, cell] : visible_) {
            if (updates.insertedRows.contains(path) || insertedSections.contains(path.section)) {
                appearing.append(cell);
                cell->setAlpha(0);
            }
        }
        Animator::animate(kFadeSeconds, [&appearing] {
            for (TableViewCell* cell : appearing) {
                cell->setAlpha(1);
            }
        });
    }
    return true;
}

void TableView::scrollToSection(int section) {
    if (section < 0 || section >= numberOfSections()) {
        return;
    }
    const double y = std::clamp(layout_.sectionTop(section) - contentInset().top, minimumContentOffset().y(),
                                maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), false);
}
