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

} // namespace
