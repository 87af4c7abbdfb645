#pragma once

#include <QVariantList>

class ItemViewEventTarget;
class View;

// Turns one calculator row definition into its row view, its content filled in and, on the
// rows that can send actions, the event target set. `data` is the definition without its type.
class ItemViewFactory {
public:
    // A type that is no row gives an empty view of no size.
    static View* createItemView(int type, const QVariantList& data, ItemViewEventTarget* target);
};
