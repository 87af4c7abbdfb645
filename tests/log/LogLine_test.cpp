/*
 * Checks the text form of one log record: format() turns a map into a single line of key:value
 * pairs parted by commas, and parse() turns the line back into a map of texts. Values that hold
 * the separators survive the round trip through percent escapes. Lines without escapes stay
 * readable, though such a value is then cut at its first separator.
 */
#include "log/LogLine.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The keys go in with capitals and come back in lower case, and the number 3 comes back as the
// text "3".
QVariantMap record(const QString& source, const QString& info, const QString& netType, const QString& remark) {
    return {{"LogTime", "2015-06-01 10:11:12.123"}, {"OperateType", 3}, {"Source", source},
            {"Info", info},                         {"NetType", netType}, {"Remark", remark}};
}

} // namespace

TEST(LogLine, TheRecordIsWrittenInTheLineFormatAndReadBackAsTexts) {
    const QString line = LogLine::format(record("s", "a", "", "r"));
    EXPECT_EQ(line, "logtime:2015-06-01 10:11:12.123,operatetype:3,source:s,info:a,nettype:,remark:r");
    EXPECT_EQ(LogLine::parse(line), (QVariantMap{{"logtime", "2015-06-01 10:11:12.123"},
                                                 {"operatetype", "3"},
                                                 {"source", "s"},
                                                 {"info", "a"},
                                                 {"nettype", ""},
                                                 {"remark", "r"}}));
}

TEST(LogLine, ValuesHoldingSeparatorsOrLineBreaksComeBackWhole) {
    // "%2C literal" would come back as a comma if the percent sign were not escaped as well, and
    // "k:v,w:z" would add a key "w", which the count of six entries catches.
    const QStringList values{"a:b",        "x,y",   "第一行\n第二行", "回车\r\n换行", "100%",
                             "%2C literal", "k:v,w:z", ":",            ",",          ""};
    for (const QString& value : values) {
        const QString line = LogLine::format(record(value, value, value, value));
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
        const QVariantMap entry = LogLine::parse(line);
        EXPECT_EQ(entry.size(), 6) << line.toStdString();
        for (const char* key : {"source", "info", "nettype", "remark"}) {
            EXPECT_EQ(entry.value(key).toString(), value) << key;
        }
        EXPECT_EQ(entry.value("logtime").toString(), "2015-06-01 10:11:12.123");
    }
}

TEST(LogLine, LinesOfOlderBuildsWithoutEscapesReadAsBefore) {
    struct Case {
        QString line;
        QVariantMap entry;
    };
    // The time keeps its colons, but an info of "a:b" is read as "a". In "info:x,y" the piece "y"
    // has no colon and is dropped. When a key occurs twice, the last value wins.
    const QList<Case> cases{
        {"logtime:2015-06-01 10:11:12.123,operatetype:3,source:s,info:a:b,nettype:,remark:r",
         {{"logtime", "2015-06-01 10:11:12.123"}, {"operatetype", "3"}, {"source", "s"}, {"info", "a"},
          {"nettype", ""}, {"remark", "r"}}},
        {"logtime:2015-06-01 10:11:12.123,operatetype:1,source:s,info:x,y,nettype:WIFI,remark:",
         {{"logtime", "2015-06-01 10:11:12.123"}, {"operatetype", "1"}, {"source", "s"}, {"info", "x"},
          {"nettype", "WIFI"}, {"remark", ""}}},
        {"info:first,info:second", {{"info", "second"}}},
        {"a line without a colon", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogLine::parse(c.line), c.entry) << c.line.toStdString();
    }
}

TEST(LogLine, OnlyTheFiveEscapesAreUndone) {
    // The hex digits count in either case: "%2c" and "%0D" are both undone. "%20" is not one of
    // the five and a lone "%" has no digits, so both stay as they are.
    EXPECT_EQ(LogLine::unescape("%25%2c%3a%0a%0D"), "%,:\n\r");
    EXPECT_EQ(LogLine::unescape("50% off %20 %"), "50% off %20 %");
}
