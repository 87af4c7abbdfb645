#pragma once

#include "customers/EContactType.h"

#include <QList>
#include <QString>
#include <QStringList>

// The server sends purchase-intention levels, follow-up states and contact types as integer
// codes; the app holds, stores and shows them as short Chinese texts, and the follow-up editor
// as positions of its segmented controls. Every conversion between them is here; none fails,
// an unknown input gives the documented fallback. The codes are those of EMarkLevel,
// EForecastlevel, ETracestate and EContactType; callers may pass and keep them as integers.
class LevelTransformHelper {
public:
    // Mark level and forecast level share one table: -1 "未知", 0 "#级", 1 "H级", 2 "A级",
    // 3 "B级", 4 "C级". "X级" is read as 0 and never written.
    static QString transformEMarkLevelToString(int level);      // "" outside -1..4
    static int transformStringToEMarkLevel(const QString& text); // -1 for any other text
    static QString transformEForecastlevelToString(int level);
    static int transformStringToEForecastlevel(const QString& text);

    // Follow-up state: 0 "未知", 1 "跟进中", 2 "成交", 3 "战败", 4 "到店".
    static QString transformETracestateToString(int state);      // "" outside 0..4
    static int transformStringToETracestate(const QString& text); // 0 for any other text

    // 1 "电话联系", 2 "短信联系", 6 "分配客户", 7 "转发客户", 8 "验证购车码"; "" otherwise.
    static QString transformContactTypeToString(unsigned int contactType);
    // The contact types with a text, and their texts at the same positions.
    static QList<EContactType> contactTypeArray();
    static QStringList contactStringArray();

    // Level segments: 0 "#", 1 H, 2 A, 3 B, 4 C. State segments: 0 follow-up, 1 store visit,
    // 2 deal, 3 defeat.
    static int transformEMarkLevelToSegmentIndex(int level);   // -1 and 0 give 0; 0 otherwise
    static int transformSegmentIndexToEMarkLevel(int index);   // -1 outside -1..4
    static int transformETracestateToSegmentIndex(int state);  // 0 otherwise
    static int transformSegmentIndexToETracestate(int index);  // 0 otherwise
};
