#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableLayout.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QHash>
#include <map>
#include <optional>

class TableIndexBar;
class TableViewCell;

// A list of rows in sections, asked of a data source and shaped by a delegate. Only the rows
// on screen own cell widgets: a cell whose row scrolls away goes into a pool under its reuse
// identifier, and dequeueReusableCellWithIdentifier hands it out again, so a list of 20,000
// rows costs what a list of 20 does; the row a finger went down on keeps its cell until the
// finger lifts, wherever the drag takes it. In the plain style, section headers stay at the top
// while their section passes. Row and section changes follow the data source: change the
// data first, then tell the table (inside beginUpdates/endUpdates for several at once); a
// change that does not match the data source's new counts reloads the whole table instead. A
// change that only reloads rows asks the heights of those rows alone: the other rows keep theirs.
// When a change or a reload leaves the content ending above the view's bottom, the content
// moves down to meet it (or to the view's top, when it no longer fills the view); when the last
// row grows while the view shows the content's end, the view follows the end down; neither
// while a finger holds the content.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { None, Fade };

    explicit TableView(Style style = Style::Plain, const QRectF& frame = QRectF());

    Style style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return tableDelegate_.get(); }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const QColor& color);
    View* tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(View* view);
    View* tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(View* view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    TableIndexBar* indexBar() const { return indexBar_; }

    void reloadData();
    void reloadRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation = RowAnimation::None);
    void reloadSections(const QList<int>& sections, RowAnimation animation = RowAnimation::None);
    void insertRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation = RowAnimation::None);
    void deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation = RowAnimation::None);
    void insertSections(const QList<int>& sections, RowAnimation animation = RowAnimation::None);
    void deleteSections(const QList<int>& sections, RowAnimation animation = RowAnimation::None);
    void beginUpdates();
    void endUpdates();

    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    int numberOfSections() const { return layout_.numberOfSections(); }
    int numberOfRowsInSection(int section) const { return layout_.numberOfRows(section); }
    // The cell of a row on screen; null for a row off screen or outside the table.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& path) const;
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    // The row at a point of the content plane.
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const;
    // Null rectangles for rows and sections outside the table.
    QRectF rectForRowAtIndexPath(const IndexPath& path) const;
    QRectF rectForSection(int section) const;
    View* headerViewForSection(int section) const;

    // Index paths outside the table are ignored. In the plain style, a row put at the top lies
    // under its section's header, which stays there while the section passes.
    void scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated);
    void selectRowAtIndexPath(const IndexPath& path, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

protected:
    void layoutSubviews() override;
    void didScroll() override;
    void didEndDragging(bool willDecelerate) override;
    bool shouldBeginDrag() const override;

private:
    friend class TableViewCell;

    struct Updates {
        QList<int> deletedSections;
        QList<int> insertedSections;
        QList<int> reloadedSections;
        QList<IndexPath> deletedRows;
        QList<IndexPath> insertedRows;
        QList<IndexPath> reloadedRows;
        RowAnimation animation = RowAnimation::None;
    };

    void cellWasTapped(TableViewCell* cell);
    void rebuildLayout();
    // Content that shrank under the view (rows that lost height at its end) would leave a blank
    // band below its last row until the next drag: its new end comes to the view's bottom, unless
    // a finger holds the content, whose release settles it.
    void keepOffsetWithinContent();
    // Where the last row begins: it is the same row, grown, when its index path and top stay.
    struct RowStart {
        IndexPath path;
        double top = 0;
        bool operator==(const RowStart&) const = default;
    };
    // A last row that grew while the view showed the content's end would reach under the view's
    // bottom until the next drag: the view follows it to the content's new end, unless a finger
    // holds the content. Rows added at the end move the last row and are left where they are.
    void keepGrownEndInView(const std::optional<RowStart>& lastRowShownToTheEnd);
    std::optional<RowStart> lastRowStart() const;
    // Rows reloaded in place: only theirs are measured again, so that the rows of a long table
    // can change one at a time at the cost of the rows that change.
    void remeasureRows(const QList<IndexPath>& paths);
    double rowHeightFor(const IndexPath& path);
    // The content's size and the table header and footer as the layout now places them; the
    // last row, when `lastRowShownToTheEnd` named it, keeps its end in view.
    void placeContent(const std::optional<RowStart>& lastRowShownToTheEnd);
    double headerHeightFor(int section) const;
    double footerHeightFor(int section) const;
    void layoutRows();
    void layoutSupplements(const std::vector<int>& sections, double top);
    // `frame` with its top and bottom moved down to the next pixel lines as shown, so that rows,
    // headers and footers own the lines whose top edge they cover and never share one: a touch
    // lands on the row that indexPathForRowAtPoint names.
    QRectF onPixelLines(const QRectF& frame) const;
    TableViewCell* makeCell(const IndexPath& path);
    void recycle(TableViewCell* cell);
    void dropSupplements();
    void noteAnimation(RowAnimation animation);
    void commitUpdates();
    bool applyUpdates(const Updates& updates);
    void scrollToSection(int section);

    Style style_;
    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_ = 22;
    double sectionFooterHeight_ = 22;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    QColor separatorColor_{200, 199, 204};
    double separatorInset_ = 15;
    QPointer<View> tableHeaderView_;
    QPointer<View> tableFooterView_;
    bool allowsSelection_ = true;
    bool loaded_ = false;
    TableLayout layout_;
    std::map<IndexPath, TableViewCell*> visible_;
    QHash<QString, QList<TableViewCell*>> pool_;
    std::map<int, View*> headers_;
    std::map<int, View*> footers_;
    std::optional<IndexPath> selected_;
    TableIndexBar* indexBar_;
    int updateDepth_ = 0;
    Updates pending_;
};
