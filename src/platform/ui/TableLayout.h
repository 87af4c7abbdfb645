#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

// Where the parts of a table lie on its content plane, from top to bottom: the table header,
// then per section its header, its rows and its footer, then the table footer. Finding the
// rows in a band of the plane costs a binary search, so long tables stay cheap.
class TableLayout {
public:
    struct Section {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
    };

    void build(double tableHeaderHeight, const std::vector<Section>& sections, double tableFooterHeight);
    // Gives a row of the table a new height: whatever lies below it moves by the difference.
    void setRowHeight(const IndexPath& path, double height);

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath& path) const;
    double contentHeight() const { return contentHeight_; }
    double tableFooterTop() const { return contentHeight_ - tableFooterHeight_; }

    // Top and height of a row; nothing for an index path outside the table.
    std::optional<std::pair<double, double>> row(const IndexPath& path) const;
    double sectionTop(int section) const;
    double sectionBottom(int section) const;
    double headerHeight(int section) const;
    double footerHeight(int section) const;
    // Where the section's rows end (its footer begins).
    double rowsBottom(int section) const;

    // The rows that reach into [top, bottom), in order.
    std::vector<IndexPath> rowsIn(double top, double bottom) const;
    // The sections that reach into [top, bottom), in order.
    std::vector<int> sectionsIn(double top, double bottom) const;
    std::optional<IndexPath> rowAt(double y) const;

private:
    struct Placed {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops; // one more than the rows: the last is where the rows end
    };

    int sectionAt(double y) const;

    std::vector<Placed> sections_;
    double contentHeight_ = 0;
    double tableFooterHeight_ = 0;
};
