#include "architecture/IncludeFloors.h"

#include <gtest/gtest.h>

namespace {

using Includes = QHash<QString, QList<IncludeFloors::Include>>;

QString describe(const QList<IncludeFloors::Breach>& breaches) {
    QStringList lines;
    for (const auto& breach : breaches) {
        lines << QString("%1:%2 includes \"%3\": %4").arg(breach.file).arg(breach.line).arg(breach.target, breach.rule);
    }
    return lines.join('\n');
}

// A small, rule-abiding tree; each case plants one include into it.
Includes sampleTree() {
    return {
        {"platform/foundation/Clock.h", {}},
        {"platform/ui/View.h", {{"platform/foundation/Clock.h", 3}}},
        {"shell/util/Des.h", {{"platform/foundation/Clock.h", 3}}},
        {"data/json/BaseData.h", {}},
        {"customers/CustomerBookEntity.h", {{"data/json/BaseData.h", 3}}},
        {"customers/CustomerBookEntity.cpp", {{"customers/CustomerRules.h", 3}, {"shell/util/Des.h", 4}}},
        {"customers/CustomerRules.h", {}},
        {"customers/BookScreen.h", {{"shell/base/BaseController.h", 3}, {"data/ui/CloudManager.h", 4}}},
        {"calendar/Offsets.h", {{"customers/CustomerBookEntity.h", 3}}},
        {"data/net/UserInfo.h", {{"shell/util/Des.h", 3}, {"customers/CustomerBookEntity.h", 4}}},
        {"data/store/TraceDB.h", {{"data/net/UserInfo.h", 3}, {"calendar/Offsets.h", 4}}},
        {"shell/style/KQFlatSettings.h", {{"shell/util/Des.h", 3}}},
        {"shell/base/BaseController.h", {{"platform/ui/View.h", 3}, {"shell/style/KQFlatSettings.h", 4}}},
        {"shell/widgets/ZRPrompt.h", {{"shell/base/BaseController.h", 3}}},
        {"shell/log/Logger.h", {{"data/store/TraceDB.h", 3}, {"shell/widgets/ZRPrompt.h", 4}}},
        {"data/ui/CloudManager.h", {{"shell/base/BaseController.h", 3}, {"data/store/TraceDB.h", 4}}},
        {"shell/app/AppDelegate.h", {{"customers/BookScreen.h", 3}, {"data/ui/CloudManager.h", 4}}},
    };
}

struct Planted {
    const char* name;
    const char* file;
    const char* target;
};

void PrintTo(const Planted& value, std::ostream* out) { *out << value.file << " -> " << value.target; }

class PlantedInclude : public testing::TestWithParam<Planted> {};

TEST(IncludeFloorsTest, TheSampleTreeKeepsTheRules) {
    const IncludeFloors floors(sampleTree());
    EXPECT_TRUE(floors.breaches().isEmpty()) << describe(floors.breaches()).toStdString();
    EXPECT_TRUE(floors.isRecord("customers/CustomerBookEntity.cpp")) << "a record's source keeps the record rule";
    EXPECT_FALSE(floors.isRecord("customers/BookScreen.h"));
}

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
    tree[GetParam().file].append({GetParam().target, 42});
    const auto breaches = IncludeFloors(tree).breaches();
    ASSERT_EQ(breaches.size(), 1) << describe(breaches).toStdString();
    EXPECT_EQ(breaches.first().file, GetParam().file);
    EXPECT_EQ(breaches.first().line, 42);
    EXPECT_EQ(breaches.first().target, GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, PlantedInclude,
    testing::Values(Planted{"PlatformReachingData", "platform/ui/View.h", "data/json/BaseData.h"},
                    Planted{"UtilReachingData", "shell/util/Des.h", "data/net/UserInfo.h"},
                    Planted{"JsonReachingShell", "data/json/BaseData.h", "shell/util/Des.h"},
                    Planted{"RecordReachingTheSession", "customers/CustomerBookEntity.cpp", "data/net/UserInfo.h"},
                    Planted{"StoreReachingScreenBases", "data/store/TraceDB.h", "shell/base/BaseController.h"},
                    Planted{"NetReachingTheLogger", "data/net/UserInfo.h", "shell/log/Logger.h"},
                    Planted{"StoreReachingAScreen", "data/store/TraceDB.h", "customers/BookScreen.h"},
                    Planted{"WidgetReachingDataUi", "shell/widgets/ZRPrompt.h", "data/ui/CloudManager.h"},
                    Planted{"DataUiReachingTheApp", "data/ui/CloudManager.h", "shell/app/AppDelegate.h"},
                    Planted{"StyleReachingScreenBases", "shell/style/KQFlatSettings.h", "shell/base/BaseController.h"}),
    [](const testing::TestParamInfo<Planted>& info) { return info.param.name; });

TEST(IncludeFloorsTest, AFileOutsideTheFloorFoldersIsReported) {
    Includes tree = sampleTree();
    tree.insert("shell/Loose.h", {});
    const auto breaches = IncludeFloors(tree).breaches();
    ASSERT_EQ(breaches.size(), 1);
    EXPECT_EQ(breaches.first().file, "shell/Loose.h");
}

TEST(IncludeFloorsTest, TheSourceTreeKeepsTheRules) {
    const IncludeFloors floors = IncludeFloors::scan(ZELVARO_SOURCE_DIR "/src");
    EXPECT_TRUE(floors.isRecord("customers/CustomerBookEntity.h")) << "the scan found the source tree";
    EXPECT_TRUE(floors.breaches().isEmpty()) << describe(floors.breaches()).toStdString();
}

} // namespace
