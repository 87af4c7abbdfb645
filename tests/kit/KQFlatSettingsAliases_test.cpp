/*
 * Checks a style catalogue from two sides: the values it answers with, and the CMake script that
 * turns a text table into source. For the first, readTable parses the table in the resources, and
 * its lines say which names must agree. For the second, generate runs the script on a small table
 * in a temporary directory and hands back the exit code, the printed text and the written source.
 * The catalogue is one shared object, so a test that changes a colour has to put it back.
 */
#include "kit/style/KQFlatSettings.h"
#include "support/BuildTree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

KQFlatSettings& style() { return KQFlatSettings::sharedInstance(); }

// A value of the catalogue as text that tells two values apart: the colour with its alpha,
// the font with family, size and weight.
std::string text(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>().name(QColor::HexArgb).toStdString();
    if (value.metaType() == QMetaType::fromType<QFont>())
        return value.value<QFont>().toString().toStdString();
    // Integers, the remaining kind in the table, are compared as plain text.
    return value.toString().toStdString();
}

// One parsed line, where a false token means a property. "token color b = c" gives true, color, b
// and c, while "color p 1,2,3" gives false, color, p and an empty target.
struct TableLine {
    bool token;
    QString kind;
    QString name;
    QString target; // empty unless the line is an alias
};

// Every property and token line of the table as written in the resources.
QList<TableLine> readTable() {
    QFile file(":/style/KQFlatSettings.txt");
    // ASSERT_TRUE does not compile in a function that returns a value, so a table that fails to
    // open is recorded as a failure and the function goes on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The pattern is anchored at the start alone, so values and flags after the name are passed
    // over, and typeface lines do not match. Group 5 is the target without its equals sign.
    const QRegularExpression entry("^(token\\s+)?(color|font|integer)\\s+(\\w+)\\s*(=\\s*(\\w+))?");
    QList<TableLine> lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const auto match = entry.match(line.trimmed());
        if (match.hasMatch())
            lines.append({match.hasCaptured(1), match.captured(2), match.captured(3), match.captured(5)});
    }
    return lines;
}

TEST(KQFlatSettingsAliasesTest, EveryAliasOfTheTableReadsTheValueOfItsTarget) {
    int aliases = 0;
    for (const TableLine& line : readTable()) {
        if (line.target.isEmpty())
            continue;
        ++aliases;
        const QVariant value = style().valueForKey(line.name);
        const QVariant target = style().valueForKey(line.target);
        // Two invalid values have the same type and the same empty text, so without these two
        // checks a pair of unknown names would pass as equal.
        ASSERT_TRUE(value.isValid()) << line.name.toStdString();
        ASSERT_TRUE(target.isValid()) << line.target.toStdString();
        EXPECT_EQ(value.metaType(), target.metaType()) << line.name.toStdString();
        EXPECT_EQ(text(value), text(target)) << line.name.toStdString() << " = " << line.target.toStdString();
    }
    // This also catches an unread table or a pattern that matches nothing, where the loop would
    // pass without comparing anything.
    EXPECT_GT(aliases, 50) << "the properties and tokens name the palette rather than repeat its values";
}

TEST(KQFlatSettingsAliasesTest, TokensAreListedInTableOrderAndAllHoldAValue) {
    QStringList tokens;
    for (const TableLine& line : readTable()) {
        if (line.token)
            tokens.append(line.name);
    }
    EXPECT_EQ(KQFlatSettings::tokenNames(), tokens);
    for (const QString& token : tokens) {
        EXPECT_TRUE(style().valueForKey(token).isValid()) << token.toStdString();
        // A name in both lists would leave valueForKey with two candidates.
        EXPECT_FALSE(KQFlatSettings::propertyNames().contains(token)) << token.toStdString();
    }
}

TEST(KQFlatSettingsAliasesTest, AliasesThroughOtherAliasesReachTheFinalValue) {
    // property -> token -> token, and token -> token
    EXPECT_EQ(style().tableViewCellSelectedBackGroundColor(), QColor(227, 223, 220));
    // Tokens are static functions while properties are read from the shared object, and both
    // routes must end at the same colour.
    EXPECT_EQ(KQFlatSettings::cellSelectedBackground(), QColor(227, 223, 220));
    EXPECT_EQ(KQFlatSettings::screenBackground(), KQFlatSettings::paleGrey());
    EXPECT_EQ(style().tableViewHeaderBackGroundColor(), KQFlatSettings::screenBackground());
    EXPECT_EQ(KQFlatSettings::promptFont(), KQFlatSettings::regular16());
    EXPECT_EQ(KQFlatSettings::tabBarLine().alpha(), 77) << "a token may carry an alpha";
}

TEST(KQFlatSettingsAliasesTest, PropertiesOfOneTokenChangeApart) {
    const QColor lines = style().linesColor();
    // Setting one property must change neither the other property nor the token.
    style().setLinesColor(Qt::blue);
    EXPECT_EQ(style().tableViewCellLineColor(), KQFlatSettings::separatorGrey()) << "an alias copies, it does not share";
    EXPECT_EQ(KQFlatSettings::separatorGrey(), QColor(189, 189, 189));
    // A failed EXPECT does not leave the test, so this line still runs and later tests find the
    // old colour.
    style().setLinesColor(lines);
}

// The generator run on a table of its own; its exit code and what it printed.
struct Generated {
    int exitCode;
    QString output;
    // Empty when the script left no file to read.
    QString source;
};

// The temporary directory is removed on return, so the results are read into strings before that.
Generated generate(const QByteArray& table) {
    QTemporaryDir dir;
    QFile file(dir.filePath("table.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table);
    // Closing flushes the table to disk before the other process reads it.
    file.close();
    QProcess cmake;
    // CMake prints its errors to stderr, so the channels are merged for readAll to return them.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // With cmake -P the definitions have to stand before the script, or it does not see them.
    cmake.start(BuildTree::path(QStringLiteral("cmake")), {"-DTABLE=" + file.fileName(), "-DHEADER=" + dir.filePath("out.h"),
                                        "-DSOURCE=" + dir.filePath("out.cpp"), "-P", BuildTree::path(QStringLiteral("source")) + "/cmake/GenerateStyleCatalogue.cmake"});
    // The value -1 waits without a limit, where the default would give up after 30 seconds.
    EXPECT_TRUE(cmake.waitForFinished(-1));
    QFile source(dir.filePath("out.cpp"));
    const QString generated = source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
    // CMake may wrap a long message over several lines. simplified turns the breaks and indents
    // into single spaces, so a message can be searched for as one line.
    return {cmake.exitCode(), QString::fromUtf8(cmake.readAll()).simplified(), generated};
}

TEST(KQFlatSettingsAliasesTest, TheGeneratorStopsOnAnAliasThatCannotBeResolved) {
    const QByteArray face = "typeface f \"Noto Sans CJK SC\" bold\n";
    struct Case {
        const char* what;
        QByteArray table;
        const char* message;
    };
    // An error names the alias next to the problem and not the one the chain began with: for a = b
    // and b = c with no c, the message is about b. A circle is printed from its start back to it,
    // as a -> b -> c -> a.
    const Case cases[] = {
        {"unknown target", "color a = nothing\n", "alias 'a' stands for 'nothing', which the table does not define"},
        {"unknown target down a chain", "color a = b\ntoken color b = c\n",
         "alias 'b' stands for 'c', which the table does not define"},
        {"circle", "color a = b\ntoken color b = c\ntoken color c = a\n", "circular alias: a -> b -> c -> a"},
        {"itself", "token color a = a\ncolor p 1,2,3\n", "circular alias: a -> a"},
        {"another kind", face + "font a = b\ntoken color b 1,2,3\n", "alias 'a' is a font but 'b' is a color"},
        {"an unset target", "color a = b\ncolor b unset\n", "alias 'a' stands for 'b', which is unset"},
        {"an unset token", "token color a unset\ncolor p 1,2,3\n", "a token cannot be unset"},
        {"a flagged token", "token color a 1,2,3 lazy\ncolor p 1,2,3\n", "a token takes no flag"},
    };
    for (const Case& c : cases) {
        const Generated result = generate(c.table);
        EXPECT_NE(result.exitCode, 0) << c.what;
        EXPECT_TRUE(result.output.contains(c.message)) << c.what << ": " << result.output.toStdString();
        // A failed run must leave no source behind, so that nothing can be built from half a
        // catalogue.
        EXPECT_TRUE(result.source.isEmpty()) << c.what;
    }
}

TEST(KQFlatSettingsAliasesTest, TheGeneratorResolvesAnAliasDefinedBeforeItsTarget) {
    // Here the aliases stand above their targets. p goes through b and c to 1, 2, 3, 4, and q goes
    // through r to the typeface f, bold, at size 12.
    const Generated result = generate("color p = b lazy\ntoken color b = c\ntoken color c 1,2,3,4\n"
                                      "typeface f \"Noto Sans CJK SC\" bold\nfont q = r\ntoken font r f 12\n");
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The final colour is written out in place of a call to b, which makes the alias a copy and
    // not a link.
    EXPECT_TRUE(result.source.contains("p_ = QColor(1, 2, 3, 4);"));
    EXPECT_TRUE(result.source.contains("KQFlatSettingsCatalogue::b() { return QColor(1, 2, 3, 4); }"));
    EXPECT_TRUE(result.source.contains("q_ = typeface(QStringLiteral(\"Noto Sans CJK SC\"), QFont::Bold, 12);"));
}

} // namespace
