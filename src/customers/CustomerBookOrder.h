#pragma once

#include "customers/CustomerBookEntity.h"
#include "customers/CustomerSectionRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The order of the customer book's lists, kept in one place so that a full build and the
// single-row changes agree. Texts compare by their UTF-16 codes, never by a locale.
//
// Each sorted list keeps a coarse key per row beside it: a smaller key always sorts first, and
// only rows with equal keys need their entries compared. Finding a row then reads one compact
// array instead of following 20,000 entries around memory.
class CustomerBookOrder {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;
    using Keys = QList<quint64>;

    // "H级" first, the other levels ascending, "#级" last.
    static bool levelBefore(const QString& a, const QString& b);
    // Ascending, so the empty letter comes first; "#" last.
    static bool letterBefore(const QString& a, const QString& b);
    static void sortLevels(QStringList& levels);
    static void sortLetters(QStringList& letters);
    // Where a new level or letter section goes among sorted ones.
    static qsizetype levelSection(const QStringList& levels, const QString& level);
    static qsizetype letterSection(const QStringList& letters, const QString& letter);

    // Newest contact first; the key is exact.
    static quint64 timeKey(const CustomerBookEntity& entry);
    // Pinyin ascending; the key holds the first four UTF-16 codes.
    static quint64 pinyinKey(const CustomerBookEntity& entry);
    static Keys timeKeys(const QList<Entry>& list);
    static Keys pinyinKeys(const QList<Entry>& list);

    // Before the first entry with an older contact, so an entry with an equal time stays before
    // the new one.
    static qsizetype timeRow(const Keys& keys, const CustomerBookEntity& entry);
    // Before the first entry with a greater pinyin.
    static qsizetype pinyinRow(const CustomerSectionRows& section, const CustomerBookEntity& entry);
    static void sortByPinyin(QList<Entry>& group);

    // The row of the entry with that cid, or -1. The entry's keys must be those it was listed
    // under.
    static qsizetype timeRowOf(const Keys& keys, const QList<Entry>& list, const CustomerBookEntity& entry);
    static qsizetype pinyinRowOf(const CustomerSectionRows& section, const CustomerBookEntity& entry);
};
