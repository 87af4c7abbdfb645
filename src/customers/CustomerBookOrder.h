#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The order of the customer book's lists, kept in one place so that a full build and the
// single-row changes agree. Texts compare by their UTF-16 codes, never by a locale.
class CustomerBookOrder {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;

    // "H级" first, the other levels ascending, "#级" last.
    static bool levelBefore(const QString& a, const QString& b);
    // Ascending, so the empty letter comes first; "#" last.
    static bool letterBefore(const QString& a, const QString& b);
    static void sortLevels(QStringList& levels);
    static void sortLetters(QStringList& letters);
    // Where a new level or letter section goes among sorted ones.
    static qsizetype levelSection(const QStringList& levels, const QString& level);
    static qsizetype letterSection(const QStringList& letters, const QString& letter);

    // Newest contact first: before the first entry with an older contact, so an entry with an
    // equal time stays before the new one.
    static qsizetype timeRow(const QList<Entry>& list, const CustomerBookEntity& entry);
    // Pinyin ascending: before the first entry with a greater pinyin.
    static qsizetype pinyinRow(const QList<Entry>& list, const CustomerBookEntity& entry);
    static void sortByPinyin(QList<Entry>& group);

    // The row of the entry with that cid in a list kept in time order, or -1. The entry's
    // keys must be those it was listed under.
    static qsizetype timeRowOf(const QList<Entry>& list, const CustomerBookEntity& entry);
    // The same for a list kept in pinyin order.
    static qsizetype pinyinRowOf(const QList<Entry>& list, const CustomerBookEntity& entry);
};
