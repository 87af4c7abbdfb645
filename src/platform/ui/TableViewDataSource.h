#pragma once

#include "platform/ui/IndexPath.h"

#include <QStringList>

class TableView;
class TableViewCell;

// What a table asks about its content. Rows and cells are required; the rest is optional.
// A cell handed out by cellForRowAtIndexPath belongs to the table from then on: make it with
// the table's dequeueReusableCellWithIdentifier when one is free, else new.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
    virtual QString titleForHeaderInSection(TableView*, int /*section*/) { return {}; }
    virtual QString titleForFooterInSection(TableView*, int /*section*/) { return {}; }
    // Titles of the index beside the table (letters); none shows no index.
    virtual QStringList sectionIndexTitlesForTableView(TableView*) { return {}; }
    // The section an index title leads to; by default the title's position.
    virtual int sectionForSectionIndexTitle(TableView*, const QString& /*title*/, int index) { return index; }
};
