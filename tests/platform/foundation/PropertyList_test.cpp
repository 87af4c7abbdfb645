#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyListTest, WritesAndReadsBackDictionariesArraysAndScalars) {
    const QVariantMap root{
        {"messageArray",
         QVariantList{QVariantMap{{"id", 7}, {"content", "周末到店 <试驾> & 优惠"}},
                      QVariantMap{{"id", "12"}, {"content", ""}}}},
        {"flag", true},
        {"ratio", 1.5},
    };
    const QByteArray xml = PropertyList::write(root);
    EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(xml.contains("<integer>7</integer>"));
    EXPECT_TRUE(xml.contains("<string>12</string>"));
    const std::optional<QVariant> read = PropertyList::read(xml);
    ASSERT_TRUE(read);
    const QVariantMap map = read->toMap();
    const QVariantList list = map.value("messageArray").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toMap().value("id").toLongLong(), 7);
    EXPECT_EQ(list.at(0).toMap().value("content").toString(), "周末到店 <试驾> & 优惠");
    EXPECT_EQ(list.at(1).toMap().value("id").typeId(), QMetaType::QString);
    EXPECT_EQ(map.value("flag").toBool(), true);
    EXPECT_DOUBLE_EQ(map.value("ratio").toDouble(), 1.5);
}

TEST(PropertyListTest, AnythingElseReadsAsNothing) {
    for (const QByteArray& text : {QByteArray(), QByteArray("not xml"), QByteArray("<plist><dict><key>a</key></dict></plist>"),
                                   QByteArray("<other><dict/></other>"), QByteArray("<plist><integer>x</integer></plist>")}) {
        EXPECT_FALSE(PropertyList::read(text)) << text.toStdString();
    }
}

// Arrays inside arrays, `depth` values deep counting the outermost, in a property list.
QByteArray nestedArrays(int depth) {
    return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) +
           "</plist>";
}

TEST(PropertyListTest, ValuesNestedPastTheBoundReadAsNothingWithTheReason) {
    struct Case {
        int depth;
        bool read;
    };
    // The last is a 1.5 MB file, which once ran the stack out.
    for (const Case& c : {Case{PropertyList::kMaxDepth, true}, Case{PropertyList::kMaxDepth + 1, false},
                          Case{int(1.5 * 1024 * 1024 / 7), false}}) {
        QString why;
        const std::optional<QVariant> root = PropertyList::read(nestedArrays(c.depth), &why);
        EXPECT_EQ(root.has_value(), c.read) << c.depth;
        EXPECT_EQ(why.contains(QString::number(PropertyList::kMaxDepth)), !c.read) << why.toStdString();
    }
}

} // namespace
