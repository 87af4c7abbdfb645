#include "customers/CustomerBookOrder.h"

#include <algorithm>

namespace {

const QString kFirstLevel = QStringLiteral("H级");
const QString kLastLevel = QStringLiteral("#级");
const QString kLastLetter = QStringLiteral("#");

int levelRank(const QString& level) {
    if (level == kFirstLevel) {
        return 0;
    }
    return level == kLastLevel ? 2 : 1;
}

template <typename Before> qsizetype sectionFor(const QStringList& keys, const QString& key, Before before) {
    const auto it = std::partition_point(keys.begin(), keys.end(),
                                         [&](const QString& listed) { return !before(key, listed); });
    return it - keys.begin();
}

} // namespace

bool CustomerBookOrder::levelBefore(const QString& a, const QString& b) {
    const int rankA = levelRank(a);
    const int rankB = levelRank(b);
    return rankA != rankB ? rankA < rankB : a < b;
}

bool CustomerBookOrder::letterBefore(const QString& a, const QString& b) {
    const bool lastA = a == kLastLetter;
    const bool lastB = b == kLastLetter;
    return lastA != lastB ? lastB : a < b;
}

void CustomerBookOrder::sortLevels(QStringList& levels) {
    std::sort(levels.begin(), levels.end(), levelBefore);
}

void CustomerBookOrder::sortLetters(QStringList& letters) {
    std::sort(letters.begin(), letters.end(), letterBefore);
}

qsizetype CustomerBookOrder::levelSection(const QStringList& levels, const QString& level) {
    return sectionFor(levels, level, levelBefore);
}

qsizetype CustomerBookOrder::letterSection(const QStringList& letters, const QString& letter) {
    return sectionFor(letters, letter, letterBefore);
}

quint64 CustomerBookOrder::timeKey(const CustomerBookEntity& entry) {
    // Signed order becomes unsigned order with the sign bit flipped; the complement puts the
    // newest first.
    return ~(quint64(entry.contacttime) ^ (quint64(1) << 63));
}

quint64 CustomerBookOrder::pinyinKey(const CustomerBookEntity& entry) {
    // A shorter text is padded with zero codes: keys of two texts differ only where the texts
    // do, and then in the same direction.
    const QString& pinyin = entry.showPinYin();
    quint64 key = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        key = (key << 16) | (i < pinyin.size() ? pinyin.at(i).unicode() : 0);
    }
    return key;
}

CustomerBookOrder::Keys CustomerBookOrder::timeKeys(const QList<Entry>& list) {
    Keys keys;
    keys.reserve(list.size());
    for (const Entry& entry : list) {
        keys.append(timeKey(*entry));
    }
    return keys;
}

CustomerBookOrder::Keys CustomerBookOrder::pinyinKeys(const QList<Entry>& list) {
    Keys keys;
    keys.reserve(list.size());
    for (const Entry& entry : list) {
        keys.append(pinyinKey(*entry));
    }
    return keys;
}

qsizetype CustomerBookOrder::timeRow(const Keys& keys, const CustomerBookEntity& entry) {
    return std::upper_bound(keys.begin(), keys.end(), timeKey(entry)) - keys.begin();
}

qsizetype CustomerBookOrder::pinyinRow(const CustomerSectionRows& section, const CustomerBookEntity& entry) {
    const quint64 key = pinyinKey(entry);
    const QString& pinyin = entry.showPinYin();
    return section.partitionPoint([&](quint64 listedKey, const Entry& listed) {
        return listedKey != key ? listedKey < key : !(pinyin < listed->showPinYin());
    });
}

void CustomerBookOrder::sortByPinyin(QList<Entry>& group) {
    std::stable_sort(group.begin(), group.end(),
                     [](const Entry& a, const Entry& b) { return a->showPinYin() < b->showPinYin(); });
}

qsizetype CustomerBookOrder::timeRowOf(const Keys& keys, const QList<Entry>& list,
                                       const CustomerBookEntity& entry) {
    const auto [from, to] = std::equal_range(keys.begin(), keys.end(), timeKey(entry));
    for (qsizetype row = from - keys.begin(); row < to - keys.begin(); ++row) {
        if (list.at(row)->cid == entry.cid) {
            return row;
        }
    }
    return -1;
}

qsizetype CustomerBookOrder::pinyinRowOf(const CustomerSectionRows& section,
                                         const CustomerBookEntity& entry) {
    const quint64 key = pinyinKey(entry);
    const QString& pinyin = entry.showPinYin();
    for (qsizetype row = section.partitionPoint([&](quint64 listedKey, const Entry&listed) {
             return listedKey != key ? listedKey < key : listed->showPinYin() < pinyin;
         });
         row < section.size() && section.keyAt(row) == key && section.at(row)->showPinYin() == pinyin;
         ++row) {
        if (section.at(row)->cid == entry.cid) {
            return row;
        }
    }
    return -1;
}
