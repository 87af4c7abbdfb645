/*
 * Checks the conversions between the codes, texts and segment positions of levels, states and
 * contact types by running tables of rows through them. Inputs outside the known range are in the
 * tables too, because each conversion has its own fallback: an empty text, -1 or 0. The last test
 * chains two conversions to show where a round trip changes the value.
 */
#include "customers/LevelTransformHelper.h"

#include <gtest/gtest.h>

namespace {

using L = LevelTransformHelper;

// The same row type is read both ways: code to text, and text to code.
struct CodeText {
    int code;
    const char* text;
};

// Mark levels and forecast levels share one table, so a change to one conversion has to be made to
// the other as well. Code -1 has a text of its own, while 5 and -2 give an empty one.
TEST(LevelTransformHelperTest, LevelCodesAndTextsBothWays) {
    for (const CodeText& row : std::vector<CodeText>{
             {-1, "未知"}, {0, "#级"}, {1, "H级"}, {2, "A级"}, {3, "B级"}, {4, "C级"}, {5, ""}, {-2, ""}}) {
        EXPECT_EQ(L::transformEMarkLevelToString(row.code), QString::fromUtf8(row.text)) << row.code;
        EXPECT_EQ(L::transformEForecastlevelToString(row.code), QString::fromUtf8(row.text)) << row.code;
    }
    for (const CodeText& row : std::vector<CodeText>{{-1, "未知"},
                                                     {0, "#级"},
                                                     {0, "X级"}, // accepted on input, never produced
                                                     {1, "H级"},
                                                     {4, "C级"},
                                                     {-1, ""},
                                                     {-1, "h级"},
                                                     {-1, "D级"}}) {
        EXPECT_EQ(L::transformStringToEMarkLevel(QString::fromUtf8(row.text)), row.code) << row.text;
        EXPECT_EQ(L::transformStringToEForecastlevel(QString::fromUtf8(row.text)), row.code) << row.text;
    }
    // X级 reads as 0 and 0 is written as #级, so this text does not come back as it went in.
    EXPECT_EQ(L::transformEMarkLevelToString(L::transformStringToEMarkLevel("X级")), "#级");
}

// Here the unknown code is 0, not -1 as for levels, and a text that matches no state exactly, such
// as 跟进, also gives 0.
TEST(LevelTransformHelperTest, StateCodesAndTextsBothWays) {
    for (const CodeText& row : std::vector<CodeText>{
             {0, "未知"}, {1, "跟进中"}, {2, "成交"}, {3, "战败"}, {4, "到店"}, {5, ""}, {-1, ""}}) {
        EXPECT_EQ(L::transformETracestateToString(row.code), QString::fromUtf8(row.text)) << row.code;
    }
    for (const CodeText& row : std::vector<CodeText>{
             {0, "未知"}, {1, "跟进中"}, {2, "成交"}, {3, "战败"}, {4, "到店"}, {0, ""}, {0, "跟进"}}) {
        EXPECT_EQ(L::transformStringToETracestate(QString::fromUtf8(row.text)), row.code) << row.text;
    }
}

TEST(LevelTransformHelperTest, ContactTypeTexts) {
    const std::vector<std::pair<unsigned int, const char*>> rows{{1, "电话联系"}, {2, "短信联系"}, {6, "分配客户"},
                                                                 {7, "转发客户"}, {8, "验证购车码"}, {0, ""},
                                                                 {3, ""},         {4, ""},         {5, ""},
                                                                 {9, ""}};
    for (const auto& [code, text] : rows) {
        EXPECT_EQ(L::transformContactTypeToString(code), QString::fromUtf8(text)) << code;
    }
}

TEST(LevelTransformHelperTest, TheContactListsAreParallelColumnsOfTheTexts) {
    const QList<EContactType> codes = L::contactTypeArray();
    const QStringList texts = L::contactStringArray();
    EXPECT_EQ(QList<unsigned int>(codes.cbegin(), codes.cend()), (QList<unsigned int>{1, 2, 6, 7, 8}));
    // Stops the test before the loop indexes texts with positions taken from codes.
    ASSERT_EQ(texts.size(), codes.size());
    for (qsizetype i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(L::transformContactTypeToString(codes.at(i)), texts.at(i)) << codes.at(i);
    }
}

struct Mapping {
    int in;
    int out;
};

// Takes a plain function pointer, so it works for static conversions from int to int.
void expectMapping(int (*convert)(int), const std::vector<Mapping>& rows) {
    for (const Mapping& row : rows) {
        EXPECT_EQ(convert(row.in), row.out) << row.in;
    }
}

// Levels keep their number as position, but states are reordered: 到店 is code 4 at position 1. A
// position outside the control gives -1 for a level and 0 for a state.
TEST(LevelTransformHelperTest, SegmentPositionsOfTheFollowUpEditor) {
    expectMapping(&L::transformEMarkLevelToSegmentIndex,
                  {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {-2, 0}});
    expectMapping(&L::transformSegmentIndexToEMarkLevel,
                  {{-1, -1}, {0, 0}, {1, 1}, {4, 4}, {5, -1}, {-2, -1}});
    expectMapping(&L::transformETracestateToSegmentIndex,
                  {{0, 0}, {1, 0}, {4, 1}, {2, 2}, {3, 3}, {5, 0}, {-1, 0}});
    expectMapping(&L::transformSegmentIndexToETracestate,
                  {{0, 1}, {1, 4}, {2, 2}, {3, 3}, {-1, 0}, {4, 0}, {-2, 0}});
}

// Neither control has a place for unknown, so it falls on position 0: level -1 comes back as 0
// (#级) and state 0 as 1 (跟进中).
TEST(LevelTransformHelperTest, UnknownLevelAndStateDoNotSurviveTheSegments) {
    EXPECT_EQ(L::transformSegmentIndexToEMarkLevel(L::transformEMarkLevelToSegmentIndex(-1)), 0);
    EXPECT_EQ(L::transformSegmentIndexToETracestate(L::transformETracestateToSegmentIndex(0)), 1);
}

} // namespace
