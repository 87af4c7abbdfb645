#include "util/TransformHelpManager.h"

#include <gtest/gtest.h>

namespace {

TEST(PinyinTest, ConvertsChineseAndKeepsEverythingElse) {
    struct Case {
        const char* text;
        const char* pinyin;
    };
    const Case cases[] = {
        {"", ""},
        {"吕布", "lvbu"},
        {"女", "nv"},
        {"张三", "zhangsan"},
        {"老王", "laowang"},
        {"略", "lve"},
        {"Tom张3号", "Tomzhang3hao"},
        {"A-1 王", "A-1 wang"},
        {"😀李", "😀li"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TransformHelpManager::shareInstance().fullPinYin(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.pinyin))
            << c.text;
    }
}

TEST(PinyinTest, SyllablesAreLowerCaseLatinLetters) {
    const QString syllable = TransformHelpManager::shareInstance().syllable(U'绿');
    EXPECT_EQ(syllable, "lv");
    for (QChar c : TransformHelpManager::shareInstance().fullPinYin("欧阳娜娜司马懿")) {
        EXPECT_TRUE(c >= 'a' && c <= 'z') << qPrintable(QString(c));
    }
}

} // namespace
