#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/OfflineQueueLayout.h"

#include <QList>

#include <functional>

// A table of records waiting for upload, its statements and columns given by the record's
// layout (see OfflineQueueLayout): insert, update and delete of a record's own row, delete of
// a row by its id or, unless it changed since, by the record read from it, setting a flag of a
// row, all records or a customer's newest first, and whether any wait.
//
// Every operation has the two forms of DatabaseTable: synchronous, and asynchronous with the
// answer handed to `done` on the main thread, dropped when `context` is gone by then. With the
// file closed each answers its fallback (-1, false, no records).
template <typename Record> class OfflineQueueTable : public DatabaseTable {
public:
    using Layout = OfflineQueueLayout<Record>;
    using Records = QList<Record>;

    OfflineQueueTable(std::weak_ptr<DatabaseQueue> dbQueue, const Layout& layout)
        : DatabaseTable(std::move(dbQueue)), layout_(&layout) {}

    // The new row id, or -1 when nothing was stored. Unset texts are stored empty.
    qint64 insert(const Record& record) const { return run(qint64(-1), step(&Layout::insert, record)); }
    void insert(const Record& record, QObject* context, std::function<void(qint64)> done) const {
        runAsync(context, qint64(-1), step(&Layout::insert, record), std::move(done));
    }

    // Replaces the layout's updated columns of the record's rows; true when the statement ran.
    bool update(const Record& record) const { return run(false, step(&Layout::update, record)); }
    void update(const Record& record, QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::update, record), std::move(done));
    }

    // Removes the record's rows; true when the statement ran.
    bool remove(const Record& record) const { return run(false, step(&Layout::remove, record)); }
    void remove(const Record& record, QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::remove, record), std::move(done));
    }

    // Removes the row `rowID`; true when the statement ran.
    bool removeRow(qint64 rowID) const { return run(false, step(&Layout::removeRow, rowID)); }
    void removeRow(qint64 rowID, QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::removeRow, rowID), std::move(done));
    }

    // Removes the record's own row unless it holds another form of the record by now (its flags
    // aside); `done` is told true when the row is kept for that.
    void removeUnlessChanged(const Record& record, QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::removeRowUnlessChanged, record), std::move(done));
    }

    // Sets the flag `flag` in the row `rowID`; true when the statement ran.
    bool markRow(qint64 rowID, bool Record::*flag) const {
        return run(false, step(&Layout::markRow, rowID, flag));
    }
    void markRow(qint64 rowID, bool Record::*flag, QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::markRow, rowID, flag), std::move(done));
    }

    Records all() const { return run(Records(), step(&Layout::all)); }
    void all(QObject* context, std::function<void(Records)> done) const {
        runAsync(context, Records(), step(&Layout::all), std::move(done));
    }

    Records ofCustomer(qint64 cid) const { return run(Records(), step(&Layout::ofCustomer, cid)); }
    void ofCustomer(qint64 cid, QObject* context, std::function<void(Records)> done) const {
        runAsync(context, Records(), step(&Layout::ofCustomer, cid), std::move(done));
    }

    bool hasAny() const { return run(false, step(&Layout::hasAny)); }
    void hasAny(QObject* context, std::function<void(bool)> done) const {
        runAsync(context, false, step(&Layout::hasAny), std::move(done));
    }

private:
    // The block that runs `statement` of the layout on the file, holding copies of its
    // arguments: it may run after the caller and this object are gone.
    template <typename Statement, typename... Args> auto step(Statement statement, Args... args) const {
        return [layout = layout_, statement, args...](SQLite::Database& database) {
            return (layout->*statement)(database, args...);
        };
    }

    const Layout* layout_;
};
