#pragma once

#include "customers/SalesData.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The colleague list's sections: one per first letter of the name's pinyin. Letters and the
// names inside a section are ordered by plain character codes (case-sensitive, never a
// locale's collation): the empty letter of a nameless colleague first, digits before A to Z,
// a capitalised Latin name before a lower-case one. There is no "#" section.
class SalesSections {
public:
    explicit SalesSections(const QList<SalesData>& colleagues);

    const QStringList& firstLetterArray() const { return firstLetterArray_; }
    const QHash<QString, QList<SalesData>>& nameDictionary() const { return nameDictionary_; }
    // The colleagues of the section at `section`; none outside the sections.
    QList<SalesData> colleaguesIn(int section) const;

private:
    QStringList firstLetterArray_;
    QHash<QString, QList<SalesData>> nameDictionary_;
};
