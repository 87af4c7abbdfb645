#pragma once

#include "platform/ui/TableView.h"

// The plain table the scrolling benchmarks measure against: `count` subtitle rows, as a
// customer list shows them, their cells recycled by the table.
class SubtitleRows : public TableViewDataSource {
public:
    explicit SubtitleRows(int count) : count_(count) {}
    int numberOfRowsInSection(TableView*, int) override { return count_; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override;

private:
    int count_;
};
