/*
 * Groups the colleagues by letter in a hash and keeps the letters in a list of their own, sorted,
 * because a hash has no dependable order for section numbers to follow.
 */
#include "customers/SalesSections.h"

#include <algorithm>

SalesSections::SalesSections(const QList<SalesData>& colleagues) {
    for (const SalesData& colleague : colleagues) {
        const QString letter = colleague.firstletter();
        if (!nameDictionary_.contains(letter)) {
            firstLetterArray_.append(letter);
        }
        nameDictionary_[letter].append(colleague);
    }
    for (QList<SalesData>& section : nameDictionary_) {
        // Stable, so colleagues with equal pinyin stay in the order they came in.
        std::stable_sort(section.begin(), section.end(), [](const SalesData& a, const SalesData& b) {
            return a.nameFullPY() < b.nameFullPY();
        });
    }
    std::sort(firstLetterArray_.begin(), firstLetterArray_.end());
}

QList<SalesData> SalesSections::colleaguesIn(int section) const {
    return nameDictionary_.value(firstLetterArray_.value(section));
}
