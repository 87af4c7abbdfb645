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

// Only the run of entries whose key equals the entry's is searched, so finding a row costs
// the same at any size of the book.
template <typename Lower, typename Equal>
qsizetype rowOf(const QList<CustomerBookOrder::Entry>& list, qint64 cid, Lower lower, Equal equal) {
    for (auto it = std::partition_point(list.begin(), list.end(), lower); it != list.end() && equal(*it);
         ++it) {
        if ((*it)->cid == cid) {
            return it - list.begin();
        }
    }
    return -1;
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

qsizetype CustomerBookOrder::timeRow(const QList<Entry>& list, const CustomerBookEntity& entry) {
    const auto it = std::partition_point(list.begin(), list.end(), [&](const Entry& listed) {
        return listed->contacttime >= entry.contacttime;
    });
    return it - list.begin();
}

qsizetype CustomerBookOrder::pinyinRow(const QList<Entry>& list, const CustomerBookEntity& entry) {
    const QString key = entry.showPinYin();
    const auto it = std::partition_point(list.begin(), list.end(),
                                         [&](const Entry& listed) { return !(key < listed->showPinYin()); });
    return it - list.begin();
}

void CustomerBookOrder::sortByPinyin(QList<Entry>& group) {
    std::stable_sort(group.begin(), group.end(),
                     [](const Entry& a, const Entry& b) { return a->showPinYin() < b->showPinYin(); });
}

qsizetype CustomerBookOrder::timeRowOf(const QList<Entry>& list, const CustomerBookEntity& entry) {
    return rowOf(
        list, entry.cid, [&](const Entry& listed) { return listed->contacttime > entry.contacttime; },
        [&](const Entry& listed) { return listed->contacttime == entry.contacttime; });
}

qsizetype CustomerBookOrder::pinyinRowOf(const QList<Entry>& list, const CustomerBookEntity& entry) {
    const QString key = entry.showPinYin();
    return rowOf(
        list, entry.cid, [&](const Entry& listed) { return listed->showPinYin() < key; },
        [&](const Entry& listed) { return listed->showPinYin() == key; });
}
