/*
 * Checks the include-layering checker first on a made-up tree and then on the real sources. The
 * sample map holds a legal set of files; a case copies it, adds one forbidden include or a
 * misplaced file, and builds a fresh IncludeFloors from the copy. The breach list that comes back
 * must name the planted spot and nothing else, so each case also shows that the rest of the sample
 * stays legal. The last test runs the same check over the folder read by scan, which is where a
 * real layering mistake would show up.
 */
#include "architecture/IncludeFloors.h"
#include "support/BuildTree.h"

#include <gtest/gtest.h>

namespace {

using Includes = QHash<QString, QList<IncludeFloors::Include>>;

// Turns the breaches into one line each for a failure message, so a failed count shows which
// includes were reported. An empty list gives an empty string.
QString describe(const QList<IncludeFloors::Breach>& breaches) {
    QStringList lines;
    for (const auto& breach : breaches) {
        // The target and rule go in through one two-argument arg call, which fills both markers in
        // a single pass, so a percent sign inside the target can't be taken for a marker.
        lines << QString("%1:%2 includes \"%3\": %4").arg(breach.file).arg(breach.line).arg(breach.target, breach.rule);
    }
    return lines.join('\n');
}

// A small, rule-abiding tree with a file on every floor; each case plants one include into it.
Includes sampleTree() {
    // Each key is a path from src/ and each pair is an included path with its line number. Files
    // without includes still need an entry, because a file is checked for its folder even when it
    // includes nothing. The line numbers stay at 3 to 5, which keeps them apart from the 42 used
    // for planted includes.
    return {
        {"platform/foundation/Clock.h", {}},
        {"platform/ui/View.h", {{"platform/foundation/Clock.h", 3}}},
        {"util/Des.h", {{"platform/foundation/Clock.h", 3}}},
        {"data/json/BaseData.h", {}},
        {"customers/CustomerBookEntity.h", {{"data/json/BaseData.h", 3}}},
        {"customers/CustomerBookEntity.cpp", {{"customers/CustomerRules.h", 3}, {"util/Des.h", 4}}},
        {"customers/CustomerRules.h", {}},
        {"customers/BookModel.h", {{"customers/CustomerBookEntity.h", 3}, {"data/store/TraceDB.h", 4}}},
        {"customers/BookScreen.h",
         {{"kit/base/BaseController.h", 3}, {"data/ui/CloudManager.h", 4}, {"session/GlobalManager.h", 5}}},
        {"detail/DetailScreen.h", {{"customers/BookScreen.h", 3}, {"session/SetupManager.h", 4}}},
        {"calendar/Offsets.h", {{"customers/CustomerBookEntity.h", 3}}},
        {"data/net/UserInfo.h", {{"util/Des.h", 3}, {"customers/CustomerBookEntity.h", 4}}},
        {"data/store/TraceDB.h", {{"data/net/UserInfo.h", 3}, {"calendar/Offsets.h", 4}}},
        {"kit/style/KQFlatSettings.h", {{"util/Des.h", 3}}},
        {"kit/base/BaseController.h", {{"platform/ui/View.h", 3}, {"kit/style/KQFlatSettings.h", 4}}},
        {"kit/widgets/ZRPrompt.h", {{"kit/base/BaseController.h", 3}}},
        {"log/Logger.h", {{"data/store/TraceDB.h", 3}, {"kit/widgets/ZRPrompt.h", 4}}},
        {"data/ui/CloudManager.h", {{"kit/base/BaseController.h", 3}, {"data/store/TraceDB.h", 4}}},
        {"session/GlobalManager.h", {{"customers/BookModel.h", 3}, {"log/Logger.h", 4}}},
        {"session/SetupManager.h", {{"data/ui/CloudManager.h", 3}, {"session/GlobalManager.h", 4}}},
        {"app/AppDelegate.h", {{"detail/DetailScreen.h", 3}, {"session/SetupManager.h", 4}}},
        {"app/TabScreens.h", {{"app/AppDelegate.h", 3}}},
        {"main.cpp", {{"app/AppDelegate.h", 3}}},
    };
}

// One forbidden include: `file` gains an include of `target`. `name` becomes the end of the
// generated test name, so it must be unique among the rows and hold only letters, digits or
// underscores.
struct Planted {
    const char* name;
    const char* file;
    const char* target;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Planted. Without it a failing case would print the struct as raw bytes.
void PrintTo(const Planted& value, std::ostream* out) { *out << value.file << " -> " << value.target; }

class PlantedInclude : public testing::TestWithParam<Planted> {};

// The baseline for the other cases: if the sample itself had a breach, their expected counts would
// be off. The record's .cpp lists neither BaseData.h nor its own header, so its record status
// can't come from its own include lines.
TEST(IncludeFloorsTest, TheSampleTreeKeepsTheRules) {
    const IncludeFloors floors(sampleTree());
    EXPECT_TRUE(floors.breaches().isEmpty()) << describe(floors.breaches()).toStdString();
    EXPECT_TRUE(floors.isRecord("customers/CustomerBookEntity.cpp")) << "a record's source keeps the record rule";
    EXPECT_FALSE(floors.isRecord("customers/BookScreen.h"));
}

// The record rule looks through helpers. CustomerRules.h may include a screen by its own floor, so
// it isn't reported; CustomerBookEntity.cpp, which includes CustomerRules.h, is reported instead,
// with the helper as the target and not the screen behind it.
TEST(IncludeFloorsTest, ARecordWhoseHelperReachesAScreenIsReportedAtTheRecord) {
    Includes tree = sampleTree();
    tree["customers/CustomerRules.h"].append({"customers/BookScreen.h", 42});
    const auto breaches = IncludeFloors(tree).breaches();
    ASSERT_EQ(breaches.size(), 1) << describe(breaches).toStdString();
    EXPECT_EQ(breaches.first().file, "customers/CustomerBookEntity.cpp");
    EXPECT_EQ(breaches.first().target, "customers/CustomerRules.h");
}

TEST_P(PlantedInclude, IsReportedWithFileAndLine) {
    Includes tree = sampleTree();
    // operator[] on a QHash adds an empty list for an unknown key, so a mistyped path in a row
    // would plant the include into a new file rather than into the sample one.
    tree[GetParam().file].append({GetParam().target, 42});
    const auto breaches = IncludeFloors(tree).breaches();
    // This has to be an ASSERT: first() may not be called on an empty list, and a second breach
    // would mean the planted include upset another rule too.
    ASSERT_EQ(breaches.size(), 1) << describe(breaches).toStdString();
    EXPECT_EQ(breaches.first().file, GetParam().file);
    EXPECT_EQ(breaches.first().line, 42);
    EXPECT_EQ(breaches.first().target, GetParam().target);
}

// A row must cause exactly one breach, at the file it names. Some rows close a loop, such as
// util/Des.h including data/net/UserInfo.h, which already includes util/Des.h, so the checker must
// also cope with cycles. The order inside a folder counts as well: kit/base may include kit/style,
// but not the reverse.
INSTANTIATE_TEST_SUITE_P(
    Floors, PlantedInclude,
    testing::Values(Planted{"PlatformReachingData", "platform/ui/View.h", "data/json/BaseData.h"},
                    Planted{"UtilReachingData", "util/Des.h", "data/net/UserInfo.h"},
                    Planted{"UtilReachingTheKit", "util/Des.h", "kit/style/KQFlatSettings.h"},
                    Planted{"JsonReachingUtil", "data/json/BaseData.h", "util/Des.h"},
                    Planted{"RecordReachingTheSession", "customers/CustomerBookEntity.cpp", "data/net/UserInfo.h"},
                    Planted{"StoreReachingScreenBases", "data/store/TraceDB.h", "kit/base/BaseController.h"},
                    Planted{"NetReachingTheLogger", "data/net/UserInfo.h", "log/Logger.h"},
                    Planted{"StoreReachingAScreen", "data/store/TraceDB.h", "customers/BookScreen.h"},
                    Planted{"StyleReachingScreenBases", "kit/style/KQFlatSettings.h", "kit/base/BaseController.h"},
                    Planted{"WidgetReachingDataUi", "kit/widgets/ZRPrompt.h", "data/ui/CloudManager.h"},
                    Planted{"KitReachingTheLogger", "kit/base/BaseController.h", "log/Logger.h"},
                    Planted{"LoggerReachingDataUi", "log/Logger.h", "data/ui/CloudManager.h"},
                    Planted{"DataUiReachingTheSession", "data/ui/CloudManager.h", "session/SetupManager.h"},
                    Planted{"DataUiReachingTheApp", "data/ui/CloudManager.h", "app/AppDelegate.h"},
                    Planted{"SessionReachingAScreen", "session/SetupManager.h", "customers/BookScreen.h"},
                    Planted{"SessionReachingTheApp", "session/GlobalManager.h", "app/AppDelegate.h"},
                    Planted{"ScreenReachingTheApp", "detail/DetailScreen.h", "app/AppDelegate.h"}),
    [](const testing::TestParamInfo<Planted>& info) { return info.param.name; });

// None of the three files includes anything, so the breach is the file's place alone: kit/ and
// data/ are floors only through their subfolders, and helpers/ is unknown. The files go in as kit,
// data, helpers and a QHash has no fixed order, so the alphabetical result asserted here requires
// breaches() to sort by file.
TEST(IncludeFloorsTest, AFileOutsideTheFloorFoldersIsReported) {
    Includes tree = sampleTree();
    tree.insert("kit/Loose.h", {});
    tree.insert("data/Loose.h", {});
    tree.insert("helpers/Loose.h", {});
    const auto breaches = IncludeFloors(tree).breaches();
    ASSERT_EQ(breaches.size(), 3) << describe(breaches).toStdString();
    EXPECT_EQ(breaches.at(0).file, "data/Loose.h");
    EXPECT_EQ(breaches.at(1).file, "helpers/Loose.h");
    EXPECT_EQ(breaches.at(2).file, "kit/Loose.h");
}

TEST(IncludeFloorsTest, TheSourceTreeKeepsTheRules) {
    const IncludeFloors floors = IncludeFloors::scan(BuildTree::path(QStringLiteral("source")) + "/src");
    // Guards against an empty pass: a wrong path would yield no files, hence no breaches, and the
    // next check would succeed without having looked at anything.
    EXPECT_TRUE(floors.isRecord("customers/CustomerBookEntity.h")) << "the scan found the source tree";
    EXPECT_TRUE(floors.breaches().isEmpty()) << describe(floors.breaches()).toStdString();
}

} // namespace
