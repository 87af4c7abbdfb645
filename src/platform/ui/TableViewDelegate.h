#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

class TableView;
class TableViewCell;
class View;

// What a table tells its delegate and asks it about look and size; every operation is
// optional. A height below 0 means "the table's own default". Header and footer views handed
// out belong to the table, which deletes them when they leave the screen: return a new view
// each time.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView*, const IndexPath&) { return -1; }
    virtual double heightForHeaderInSection(TableView*, int /*section*/) { return -1; }
    virtual double heightForFooterInSection(TableView*, int /*section*/) { return -1; }
    virtual View* viewForHeaderInSection(TableView*, int /*section*/) { return nullptr; }
    virtual View* viewForFooterInSection(TableView*, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView*, TableViewCell*, const IndexPath&) {}
    // A row that may not light up under the finger is not selected by the touch either.
    virtual bool shouldHighlightRowAtIndexPath(TableView*, const IndexPath&) { return true; }
    virtual void didSelectRowAtIndexPath(TableView*, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView*, const IndexPath&) {}
};
