/*
 * Converts between integer codes, texts and segment positions by looking them up in constant
 * tables. Texts and numbers are read through bounds-checked helpers, which turn a position outside
 * the table into an empty text or 0, and text searches report -1, which each caller maps to its
 * own fallback. Level tables are shifted by one because level codes start at -1, whereas state
 * codes index their tables directly. Adding or reordering a code therefore means changing its
 * texts and both of its segment mappings together.
 */
#include "customers/LevelTransformHelper.h"

#include "customers/EForecastlevel.h"
#include "customers/EMarkLevel.h"
#include "customers/ETracestate.h"

#include <array>
#include <utility>

namespace {

// Compares just the first and last codes at compile time; the codes between them must be kept
// equal by hand.
static_assert(int(EForecastlevelUnknown) == int(EMarkLevelUnknown) && int(EForecastlevelC) == int(EMarkLevelC),
              "forecast and mark levels share one table");

// Indexed by level code + 1.
const std::array<const char16_t*, 6> levelTexts{u"未知", u"#级", u"H级", u"A级", u"B级", u"C级"};
const std::array<const char16_t*, 5> stateTexts{u"未知", u"跟进中", u"成交", u"战败", u"到店"};
// The one table of contact types: contactTypeArray and contactStringArray are its columns.
const std::array<std::pair<EContactType, const char16_t*>, 5> contactTypes{{
    {EContactTypePhone, u"电话联系"},
    {EContactTypeSMS, u"短信联系"},
    {EContactTypeAssigned, u"分配客户"},
    {EContactTypeForwarded, u"转发客户"},
    {EContactTypePurchaseCode, u"验证购车码"},
}};

// The size is cast to int so that a negative index is compared as a signed number and rejected.
template <typename Table> bool inside(const Table& table, int index) {
    return index >= 0 && index < int(table.size());
}

// The text at `index`, or the empty text outside the table.
template <typename Table> QString textAt(const Table& table, int index) {
    return inside(table, index) ? QString::fromUtf16(table[index]) : QString();
}

// The number at `index`, or 0 outside the table.
template <typename Table> int numberAt(const Table& table, int index) {
    return inside(table, index) ? table[index] : 0;
}

template <typename Table> int indexOfText(const Table& table, const QString& text) {
    for (int index = 0; index < int(table.size()); ++index) {
        if (text == QStringView(table[index])) {
            return index;
        }
    }
    return -1;
}

int levelFromText(const QString& text) {
    // This spelling is not in levelTexts, so it has to be caught before the search.
    if (text == u"X级") {
        return EMarkLevelUnrated;
    }
    const int index = indexOfText(levelTexts, text);
    // Undoes the shift of the table: "H级" is found at 2 and gives level 1.
    return index < 0 ? EMarkLevelUnknown : index - 1;
}

} // namespace

QString LevelTransformHelper::transformEMarkLevelToString(int level) {
    return textAt(levelTexts, level + 1);
}

int LevelTransformHelper::transformStringToEMarkLevel(const QString& text) { return levelFromText(text); }

QString LevelTransformHelper::transformEForecastlevelToString(int level) {
    return transformEMarkLevelToString(level);
}

int LevelTransformHelper::transformStringToEForecastlevel(const QString& text) { return levelFromText(text); }

QString LevelTransformHelper::transformETracestateToString(int state) { return textAt(stateTexts, state); }

int LevelTransformHelper::transformStringToETracestate(const QString& text) {
    // A failed search gives -1, which is raised to 0.
    return qMax<int>(ETracestateUnknown, indexOfText(stateTexts, text));
}

QString LevelTransformHelper::transformContactTypeToString(unsigned int contactType) {
    // The codes have gaps, 2 being followed by 6, so the table is searched by code instead of
    // indexed.
    for (const auto& [code, text] : contactTypes) {
        if (code == contactType) {
            return QString::fromUtf16(text);
        }
    }
    return QString();
}

// Walks the same table in the same order as contactStringArray, which keeps the positions matched:
// position 2 is EContactTypeAssigned here and "分配客户" there.
QList<EContactType> LevelTransformHelper::contactTypeArray() {
    QList<EContactType> codes;
    for (const auto& [code, text] : contactTypes) {
        codes.append(code);
    }
    return codes;
}

QStringList LevelTransformHelper::contactStringArray() {
    QStringList texts;
    for (const auto& [code, text] : contactTypes) {
        texts.append(QString::fromUtf16(text));
    }
    return texts;
}

int LevelTransformHelper::transformEMarkLevelToSegmentIndex(int level) {
    // Levels -1 and 0 share segment 0, so an unknown level sent through a segment and back returns
    // as 0.
    static const std::array<int, 6> segments{0, 0, 1, 2, 3, 4};
    return numberAt(segments, level + 1);
}

int LevelTransformHelper::transformSegmentIndexToEMarkLevel(int index) {
    // Segment positions 0 to 4 equal the level codes, and -1 stays the unknown level, so no table
    // is needed.
    return index >= -1 && index <= 4 ? index : -1;
}

int LevelTransformHelper::transformETracestateToSegmentIndex(int state) {
    // The control's order differs from the codes: a store visit is state 4 but segment 1. Unknown
    // and following both give 0.
    static const std::array<int, 5> segments{0, 0, 2, 3, 1};
    return numberAt(segments, state);
}

int LevelTransformHelper::transformSegmentIndexToETracestate(int index) {
    // Shifted by one so that -1 gives the unknown state. It reverses the mapping above for the
    // other states: segment 1 reads entry 2, the store visit, code 4.
    static const std::array<ETracestate, 5> states{ETracestateUnknown, ETracestateFollowing, ETracestateVisit,
                                                   ETracestateDeal, ETracestateDefeat};
    return numberAt(states, index + 1);
}
