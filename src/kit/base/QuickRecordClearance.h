#pragma once

class TableView;

// The room a tab's root list keeps under its end for the quick-record button, which the main
// tab bar raises over the right end of every tab's page: scrolled to its end, such a list
// shows its last row, and any control its footer holds, above that button.
class QuickRecordClearance {
public:
    // How far the button reaches up into the page, with a gap above it.
    static constexpr double kHeight = 64;

    // An empty footer of that height, for a list that pulls to refresh (it owns its bottom
    // inset, where its load-more row goes).
    static void addFooter(TableView* list);
    // The same room as a bottom content inset, for a list that keeps a footer of its own.
    static void addInset(TableView* list);
};
