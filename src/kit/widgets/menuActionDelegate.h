#pragma once

#include "platform/ui/IndexPath.h"

class TableMenuCell;

// What a swipe-menu cell tells the one that looks after it: its menu comes into view or goes,
// the delete entry was tapped, and which entry of which row was tapped.
class menuActionDelegate {
public:
    virtual ~menuActionDelegate() = default;

    virtual void tableMenuDidShowInCell(TableMenuCell* cell) = 0;
    virtual void tableMenuWillShowInCell(TableMenuCell* cell) = 0;
    virtual void tableMenuDidHideInCell(TableMenuCell* cell) = 0;
    virtual void tableMenuWillHideInCell(TableMenuCell* cell) = 0;
    virtual void deleteCell(TableMenuCell* cell) = 0;
    virtual void menuChooseIndex(const IndexPath& indexPath, int menuIndexNum) = 0;
};
