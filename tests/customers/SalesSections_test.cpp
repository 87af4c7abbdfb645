/*
 * Checks how a flat list of colleagues is split into lettered sections and ordered inside each
 * one. Every test builds a SalesSections from names alone, then reads back the section letters
 * and, through namesIn, the names under one letter. The names go in out of the expected order, so
 * a result that merely kept the input order would fail.
 */
#include "customers/SalesSections.h"

#include <gtest/gtest.h>

namespace {

// The tests here leave sid at 0, so it cannot influence the expected order.
SalesData colleague(const QString& name, qint64 sid = 0) {
    SalesData sales;
    sales.sid = sid;
    sales.sname = name;
    return sales;
}

QStringList namesIn(const SalesSections& sections, const QString& letter) {
    QStringList names;
    for (const SalesData& sales : sections.nameDictionary().value(letter)) {
        names.append(sales.sname);
    }
    return names;
}

TEST(SalesSectionsTest, SectionsFollowThePinyinLettersWhateverTheServersOrder) {
    const SalesSections sections({colleague(QStringLiteral("张伟")), colleague(QStringLiteral("李娜")),
                                  colleague(QStringLiteral("王芳"))});
    EXPECT_EQ(sections.firstLetterArray(), QStringList({"L", "W", "Z"}));
    EXPECT_EQ(namesIn(sections, "Z"), QStringList{"张伟"});
}

TEST(SalesSectionsTest, ColleaguesOfOneLetterAreSortedByTheirFullPinyin) {
    const SalesSections sections({colleague(QStringLiteral("王五")), colleague(QStringLiteral("吴倩")),
                                  colleague(QStringLiteral("王芳"))});
    EXPECT_EQ(sections.firstLetterArray(), QStringList{"W"});
    // wangfang, wangwu, wuqian
    EXPECT_EQ(namesIn(sections, "W"), QStringList({"王芳", "王五", "吴倩"}));
    EXPECT_EQ(sections.colleaguesIn(0).size(), 3);
    // Index 1 is one past the only section, W, and must give an empty list.
    EXPECT_TRUE(sections.colleaguesIn(1).isEmpty());
}

TEST(SalesSectionsTest, CodesOrderLettersAndNamesWithoutACatchAllSection) {
    const SalesSections sections({colleague(QStringLiteral("alice")), colleague(QStringLiteral("Bob")),
                                  colleague(QStringLiteral("Anna")), colleague(QStringLiteral("9号")),
                                  colleague(QString())});
    // The nameless colleague's empty letter first, then digits, then letters; no "#".
    EXPECT_EQ(sections.firstLetterArray(), QStringList({"", "9", "A", "B"}));
    // A Latin name keeps its case: the capital sorts first.
    EXPECT_EQ(namesIn(sections, "A"), QStringList({"Anna", "alice"}));
    // QString() is null while the key is an empty string; Qt compares the two as equal.
    EXPECT_EQ(namesIn(sections, ""), QStringList{QString()});
}

} // namespace
