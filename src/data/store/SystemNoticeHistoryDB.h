#pragma once

#include "data/store/DatabaseTable.h"

#include <QList>
#include <QSet>

#include <optional>

// The system notices the user has already seen (table SystemNoticeHistoryDB of "rksDB.db"),
// so the notice list can show unseen ones differently. A notice seen twice has two rows.
class SystemNoticeHistoryDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;

    // Records a notice as seen: its id, its title (empty when it has none) and the seconds of
    // its time in milliseconds (the first ten digits; NULL when it has no time). True when
    // the row was stored.
    bool addEvent(qint64 aid, const QString& title, std::optional<qint64> timeMilliseconds) const;
    void addEvent(qint64 aid, const QString& title, std::optional<qint64> timeMilliseconds, QObject* context,
                  std::function<void(bool)> done) const;

    bool isHaveEvent(qint64 aid) const;
    void isHaveEvent(qint64 aid, QObject* context, std::function<void(bool)> done) const;
    // Which of `aids` were seen, asked in one block on the queue.
    void seenAmong(const QList<qint64>& aids, QObject* context, std::function<void(QSet<qint64>)> done) const;
};
