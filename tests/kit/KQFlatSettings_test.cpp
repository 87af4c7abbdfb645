/*
 * Checks the style values that one process-wide object hands out: colours, fonts and a margin,
 * first as sampled literals and then against the text table in the resources. Because that object
 * is shared, a value set in one test would still be there in the next, so the two tests that call
 * setters put back what they change. The table is parsed here on its own, and each entry is then
 * looked up by name through valueForKey, which ties the list of names, the value types and the
 * resource together. The last test covers the static strings for platform, application, version
 * and user agent.
 */
#include "kit/style/KQFlatSettings.h"

#include "platform/foundation/BundleInfo.h"

#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns a reference, not a copy: a setter called through it changes what later tests read.
KQFlatSettings& style() { return KQFlatSettings::sharedInstance(); }

// HexArgb keeps the alpha, so clear black "#00000000" and opaque black "#ff000000" come out
// different. An invalid colour needs its own word because name() would give it the digits of
// opaque black.
std::string text(const QColor& color) {
    return color.isValid() ? color.name(QColor::HexArgb).toStdString() : std::string("invalid");
}

TEST(KQFlatSettingsTest, IsOneInstanceForTheProcess) {
    EXPECT_EQ(&KQFlatSettings::sharedInstance(), &KQFlatSettings::sharedInstance());
}

TEST(KQFlatSettingsTest, ColoursOfEachTableHoldTheirValues) {
    struct Case {
        const char* name;
        QColor value;
        QColor expected;
    };
    // The getters run while this array is built, so each row holds the value as it was before the
    // first comparison.
    const Case cases[] = {
        // buttons
        {"buttonDefaultBackgroundColorForStateNormal", style().buttonDefaultBackgroundColorForStateNormal(), Qt::white},
        {"buttonDefaultBackgroundColorForStateSelected", style().buttonDefaultBackgroundColorForStateSelected(), QColor(235, 97, 0)},
        {"blueButtonBackgroundColorForStateHighlighted", style().blueButtonBackgroundColorForStateHighlighted(), QColor(240, 129, 51)},
        {"singleButtonTextColorForStateNormal", style().singleButtonTextColorForStateNormal(), Qt::black},
        {"buttonSignBackgroundColorForStateHighlighted", style().buttonSignBackgroundColorForStateHighlighted(), QColor(165, 212, 173)},
        {"buttonSignTextColorForStateHighlighted", style().buttonSignTextColorForStateHighlighted(), QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
        // cells and texts
        {"fontDefaultColor", style().fontDefaultColor(), Qt::black},
        {"fontBrandColor", style().fontBrandColor(), QColor(255, 149, 0)},
        {"fontSignColorH", style().fontSignColorH(), QColor(0, 122, 255)},
        // lines, backgrounds, bars and tables
        {"UIViewBackgroundColor", style().UIViewBackgroundColor(), Qt::white},
        {"navigationBarBorderColor", style().navigationBarBorderColor(), QColor(216, 216, 216)},
        {"tableViewCellSelectedBackGroundColor", style().tableViewCellSelectedBackGroundColor(), QColor(227, 223, 220)},
        {"charBarBackGroundColor", style().charBarBackGroundColor(), QColor(196, 208, 202)},
        // selection sheet
        {"customActionSheetBtnNOTextColor", style().customActionSheetBtnNOTextColor(), QColor(255, 0, 28)},
        {"customActionSheetMaskBackGroudColor", style().customActionSheetMaskBackGroudColor(), Qt::black},
        // calculator
        {"countBtnColor", style().countBtnColor(), QColor(70, 182, 62)},
        {"textTextSecTailLabelTextColor", style().textTextSecTailLabelTextColor(), QColor(132, 132, 132)},
        {"noticeViewLableBackColor", style().noticeViewLableBackColor(), QColor(0, 0, 0, 0)},
        {"textTextBackColor", style().textTextBackColor(), Qt::white},
    };
    // Comparing names brings both sides to 8 bits a channel; QColor's own == also compares the
    // colour spec and the 16-bit channels.
    for (const auto& c : cases)
        EXPECT_EQ(text(c.value), text(c.expected)) << c.name;
    EXPECT_EQ(style().noticeViewLableBackColor().alpha(), 0) << "clear is fully transparent";
}

// Each row is checked twice: the QFont for what was asked, and QFontInfo for what the system
// really draws with.
TEST(KQFlatSettingsTest, FontsMapToTheInstalledCjkFamilyAtTheirSizes) {
    struct Case {
        const char* name;
        QFont value;
        int pixels;
        bool bold;
    };
    const Case cases[] = {
        {"clearBtnFont", style().clearBtnFont(), 17, true},                           // bold system
        {"noticeInsuranceSecondNameFont", style().noticeInsuranceSecondNameFont(), 12, true},
        {"textTextSecTailLabelFont", style().textTextSecTailLabelFont(), 16, false},  // light
        {"lbSmallFont", style().lbSmallFont(), 10, false},
        {"font", style().font(), 18, false},
        {"fontBold", style().fontBold(), 18, true},
        {"customActionSheetBtnFont", style().customActionSheetBtnFont(), 16, true},
        {"navigationBarFont", style().navigationBarFont(), 17, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.pixelSize(), c.pixels) << c.name;
        EXPECT_EQ(c.value.bold(), c.bold) << c.name;
        // QFontInfo resolves the request against the installed fonts. Without the CJK family on
        // the machine a substitute would be reported here, and the test would fail although the
        // settings are right.
        const QFontInfo shown(c.value);
        EXPECT_EQ(shown.family(), "Noto Sans CJK SC") << c.name;
        EXPECT_EQ(shown.bold(), c.bold) << c.name;
    }
    // bold() is false for a light and for a normal font alike, so only the weight shows that this
    // one is light.
    EXPECT_EQ(style().lbSmallFont().weight(), QFont::Light);
}

// Being unset shows in two ways: a colour or a plain QFont-like getter answers isValid() with
// false, while the optional font has no value at all.
TEST(KQFlatSettingsTest, MarginAndUnsetProperties) {
    EXPECT_EQ(style().caculaterRightMargin(), 25);
    EXPECT_FALSE(style().tabBackColor().isValid());
    EXPECT_FALSE(style().noticeInsuranceFirstPriceFont().has_value());
    EXPECT_FALSE(style().noticeLoanMonthPayTitleFont().isValid());
    EXPECT_FALSE(style().noticeViewLabelFont().isValid());
}

// No setter has to run before these reads. Setting an invalid colour is the way back to the
// built-in one, which also leaves the shared object as it was for other tests.
TEST(KQFlatSettingsTest, PriceColoursAreMadeOnFirstReadAndKept) {
    EXPECT_EQ(text(style().upPriceColor()), text(QColor(255, 0, 28)));
    EXPECT_EQ(style().upPriceColor(), style().upPriceColor());
    EXPECT_EQ(text(style().downPriceColor()), text(QColor(70, 182, 62)));
    EXPECT_EQ(text(style().equPriceColor()), text(QColor(132, 132, 132)));

    style().setUpPriceColor(Qt::blue);
    EXPECT_EQ(style().upPriceColor(), QColor(Qt::blue)) << "a colour set is kept";
    // An invalid colour counts as "not made yet", so the next read gives 255, 0, 28 again instead
    // of the blue or an invalid colour.
    style().setUpPriceColor(QColor());
    EXPECT_EQ(text(style().upPriceColor()), text(QColor(255, 0, 28))) << "cleared, it is made again";
}

TEST(KQFlatSettingsTest, SettersReplaceTheValueForLaterReaders) {
    // The old values are kept by copy, not by reference, since the setters below overwrite what
    // the shared object holds.
    const QColor background = style().UIViewBackgroundColor();
    const QFont title = style().navigationBarFont();
    const qint64 margin = style().caculaterRightMargin();

    style().setUIViewBackgroundColor(QColor(1, 2, 3));
    QFont larger = title;
    larger.setPixelSize(30);
    style().setNavigationBarFont(larger);
    style().setCaculaterRightMargin(40);
    style().setNoticeInsuranceFirstPriceFont(larger);

    // Read through sharedInstance() again rather than a kept reference, to show that any later
    // caller gets the new values.
    EXPECT_EQ(KQFlatSettings::sharedInstance().UIViewBackgroundColor(), QColor(1, 2, 3));
    EXPECT_EQ(KQFlatSettings::sharedInstance().navigationBarFont().pixelSize(), 30);
    EXPECT_EQ(KQFlatSettings::sharedInstance().caculaterRightMargin(), 40);
    EXPECT_EQ(KQFlatSettings::sharedInstance().noticeInsuranceFirstPriceFont(), larger);

    // The checks above are EXPECTs, which do not leave the function, so this restoring runs even
    // when one of them fails. An ASSERT there could let the values 30 and 40 leak into other
    // tests.
    style().setUIViewBackgroundColor(background);
    style().setNavigationBarFont(title);
    style().setCaculaterRightMargin(margin);
    // This font started without a value, so nullopt is its original state; the test of unset
    // properties relies on it.
    style().setNoticeInsuranceFirstPriceFont(std::nullopt);
}

// The table as written in the resources, read independently of the build's generator.
struct TableEntry {
    QString kind;
    QString name;
    bool unset;
};

// A failed open is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The list is then empty, and the count of entries in the calling test fails as well.
QList<TableEntry> readTable() {
    QFile file(":/style/KQFlatSettings.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Splits a line into kind, name and the rest, so "color tabBackColor unset" gives three parts
    // with "unset" last. Lines that start with another word, or have nothing after the name, do
    // not match and are passed over.
    const QRegularExpression property("^(color|font|integer)\\s+(\\S+)\\s+(.*)$");
    QList<TableEntry> entries;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Trimming also drops a carriage return at the end, which would otherwise make "unset"
        // compare unequal.
        const auto match = property.match(line.trimmed());
        if (match.hasMatch())
            entries.append({match.captured(1), match.captured(2), match.captured(3) == "unset"});
    }
    return entries;
}

// The totals guard against a line silently missed by the pattern: 135 colours, 59 fonts and 1
// integer make 195. Adding a property to the table means changing these numbers too.
TEST(KQFlatSettingsTest, EveryPropertyOfTheTableHasATypedGetter) {
    const QList<TableEntry> table = readTable();
    QStringList names;
    QHash<QString, int> kinds;
    for (const auto& entry : table) {
        names.append(entry.name);
        ++kinds[entry.kind];
    }
    EXPECT_EQ(table.size(), 195);
    EXPECT_EQ(kinds.value("color"), 135);
    EXPECT_EQ(kinds.value("font"), 59);
    EXPECT_EQ(kinds.value("integer"), 1);
    // Compares two lists, so the order must be that of the table and not just the set of names.
    EXPECT_EQ(KQFlatSettings::propertyNames(), names);

    for (const auto& entry : table) {
        const QVariant value = style().valueForKey(entry.name);
        const std::string name = entry.name.toStdString();
        if (entry.kind == "color") {
            // ASSERT stops at a wrong type, because value<QColor>() on another type could convert
            // or give a default and make the next check meaningless.
            ASSERT_EQ(value.metaType(), QMetaType::fromType<QColor>()) << name;
            // An unset colour still arrives as a QColor, only an invalid one, whereas an unset
            // font arrives as an empty variant.
            EXPECT_EQ(value.value<QColor>().isValid(), !entry.unset) << name;
        } else if (entry.kind == "font" && entry.unset) {
            EXPECT_FALSE(value.isValid()) << name;
        } else if (entry.kind == "font") {
            ASSERT_EQ(value.metaType(), QMetaType::fromType<QFont>()) << name;
            EXPECT_GT(value.value<QFont>().pixelSize(), 0) << name;
        } else {
            EXPECT_EQ(value.metaType(), QMetaType::fromType<qint64>()) << name;
        }
    }
    // An unknown name gives an empty variant, the same answer as an unset font, so a caller cannot
    // tell the two apart by the value alone.
    EXPECT_FALSE(style().valueForKey("noSuchProperty").isValid());
}

// The version is taken from BundleInfo on both sides, so the test holds for any release; only the
// text around it is fixed.
TEST(KQFlatSettingsTest, ClientIdentity) {
    EXPECT_EQ(KQFlatSettings::platformCode(), "1");
    EXPECT_EQ(KQFlatSettings::applicationCode(), "2");
    EXPECT_EQ(KQFlatSettings::clientVersion(), BundleInfo::version());
    EXPECT_EQ(KQFlatSettings::userAgent(), "a2-pm1-v" + BundleInfo::version());
    EXPECT_FALSE(KQFlatSettings::serviceProvider().has_value());
}

} // namespace
