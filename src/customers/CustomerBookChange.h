#pragma once

// One effect of a change of the customer book's lists on the tables that show them. It is
// announced after the lists hold the new state.
struct CustomerBookChange {
    enum class Table { Recent, Level, Letter };
    enum class Kind {
        RowInserted,
        RowDeleted,
        SectionInserted,
        SectionDeleted,
        TableReloaded,
        IndexBarReloaded, // of the level or letter table
        BuildStarted,     // a full build runs: controls locked, waiting box shown
        BuildFinished,
    };

    Kind kind = Kind::TableReloaded;
    Table table = Table::Recent; // Recent for the build reports
    int section = -1;            // -1 where the kind has none
    int row = -1;

    bool operator==(const CustomerBookChange&) const = default;
};
