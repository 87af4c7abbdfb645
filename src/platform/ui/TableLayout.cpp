#include "platform/ui/TableLayout.h"

#include <algorithm>

void TableLayout::build(double tableHeaderHeight, const std::vector<Section>& sections, double tableFooterHeight) {
    sections_.clear();
    sections_.reserve(sections.size());
    double y = tableHeaderHeight;
    for (const Section& section : sections) {
        Placed placed;
        placed.top = y;
        placed.header = section.headerHeight;
        placed.footer = section.footerHeight;
        placed.rowTops.reserve(section.rowHeights.size() + 1);
        y += section.headerHeight;
        for (double height : section.rowHeights) {
            placed.rowTops.push_back(y);
            y += height;
        }
        placed.rowTops.push_back(y);
        y += section.footerHeight;
        sections_.push_back(std::move(placed));
    }
    tableFooterHeight_ = tableFooterHeight;
    contentHeight_ = y + tableFooterHeight;
}

void TableLayout::setRowHeight(const IndexPath& path, double height) {
    if (!contains(path)) {
        return;
    }
    std::vector<double>& tops = sections_[size_t(path.section)].rowTops;
    const double change = height - (tops[size_t(path.row) + 1] - tops[size_t(path.row)]);
    if (change == 0) {
        return;
    }
    for (size_t row = size_t(path.row) + 1; row < tops.size(); ++row) {
        tops[row] += change;
    }
    for (size_t section = size_t(path.section) + 1; section < sections_.size(); ++section) {
        Placed& placed = sections_[section];
        placed.top += change;
        for (double& top : placed.rowTops) {
            top += change;
        }
    }
    contentHeight_ += change;
}

int TableLayout::numberOfRows(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return int(sections_[size_t(section)].rowTops.size()) - 1;
}

bool TableLayout::contains(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

std::optional<std::pair<double, double>> TableLayout::row(const IndexPath& path) const {
    if (!contains(path)) {
        return std::nullopt;
    }
    const std::vector<double>& tops = sections_[size_t(path.section)].rowTops;
    const double top = tops[size_t(path.row)];
    return std::make_pair(top, tops[size_t(path.row) + 1] - top);
}

double TableLayout::sectionTop(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return sections_[size_t(section)].top;
}

double TableLayout::sectionBottom(int section) const { return rowsBottom(section) + footerHeight(section); }

double TableLayout::headerHeight(int section) const {
    return section >= 0 && section < numberOfSections() ? sections_[size_t(section)].header : 0;
}

double TableLayout::footerHeight(int section) const {
    return section >= 0 && section < numberOfSections() ? sections_[size_t(section)].footer : 0;
}

double TableLayout::rowsBottom(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return sections_[size_t(section)].rowTops.back();
}

std::vector<IndexPath> TableLayout::rowsIn(double top, double bottom) const {
    std::vector<IndexPath> rows;
    if (sections_.empty() || bottom <= top) {
        return rows;
    }
    for (int section = std::max(0, sectionAt(top)); section < numberOfSections(); ++section) {
        const Placed& placed = sections_[size_t(section)];
        if (placed.top >= bottom) {
            break;
        }
        const std::vector<double>& tops = placed.rowTops;
        // The first row whose end lies below `top`.
        auto first = std::upper_bound(tops.begin() + 1, tops.end(), top);
        for (auto end = first; end != tops.end() && *(end - 1) < bottom; ++end) {
            if (*end > *(end - 1)) {
                rows.push_back(IndexPath{section, int(end - tops.begin()) - 1});
            }
        }
    }
    return rows;
}

std::vector<int> TableLayout::sectionsIn(double top, double bottom) const {
    std::vector<int> found;
    for (int section = std::max(0, sectionAt(top)); section < numberOfSections(); ++section) {
        if (sections_[size_t(section)].top >= bottom) {
            break;
        }
        if (sectionBottom(section) > top) {
            found.push_back(section);
        }
    }
    return found;
}

std::optional<IndexPath> TableLayout::rowAt(double y) const {
    const int section = sectionAt(y);
    if (section < 0) {
        return std::nullopt;
    }
    const std::vector<double>& tops = sections_[size_t(section)].rowTops;
    if (y < tops.front() || y >= tops.back()) {
        return std::nullopt;
    }
    const auto end = std::upper_bound(tops.begin(), tops.end(), y);
    return IndexPath{section, int(end - tops.begin()) - 1};
}

int TableLayout::sectionAt(double y) const {
    // The last section whose top is at or above y.
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), y,
                                        [](double value, const Placed& placed) { return value < placed.top; });
    if (after == sections_.begin()) {
        return sections_.empty() ? -1 : 0;
    }
    return int(after - sections_.begin()) - 1;
}
