/*
 * Keeps the titles and the spacer's row as two separate values and maps between table rows and
 * list positions whenever a title is needed. Loading repairs unusable stored values, and each
 * exchange writes back only the value it changed.
 */
#include "account/UserCenterMenu.h"

#include "platform/foundation/KeyValueFile.h"

const QString UserCenterMenu::kCellKey = QStringLiteral("userCenterCell");
const QString UserCenterMenu::kNullRowKey = QStringLiteral("userCenterNullCellRow");
// The titles are also the identities saved in the defaults and compared when opening an entry.
// Changing a text leaves already stored lists with a title that has no icon and opens nothing.
const QString UserCenterMenu::kCalculator = QStringLiteral("购车计算器");
const QString UserCenterMenu::kCalendar = QStringLiteral("日历");
const QString UserCenterMenu::kTemplates = QStringLiteral("短信模板设置");
const QString UserCenterMenu::kChangePassword = QStringLiteral("修改密码");
const QString UserCenterMenu::kNotices = QStringLiteral("系统公告");
const QString UserCenterMenu::kVersion = QStringLiteral("版本更新");
const QString UserCenterMenu::kAbout = QStringLiteral("关于我们");

QStringList UserCenterMenu::testData() {
    return {kCalculator, kCalendar, kTemplates, kChangePassword, kNotices, kVersion, kAbout};
}

QString UserCenterMenu::getImageNameForCell(const QString& title) {
    // Must stay in the same order as testData(), because the title's position there picks the
    // icon.
    static const QStringList icons = {QStringLiteral("Caculator"),       QStringLiteral("Calendar"),
                                      QStringLiteral("MessageTemplate"), QStringLiteral("ChangePWD"),
                                      QStringLiteral("Announcement"),    QStringLiteral("Updata"),
                                      QStringLiteral("AboutUs")};
    const qsizetype index = testData().indexOf(title);
    return index < 0 ? QString() : icons.at(index);
}

UserCenterMenu UserCenterMenu::load(KeyValueFile& defaults) {
    QStringList titles = defaults.object(kCellKey).toStringList();
    // Only the count is checked, not the titles themselves.
    if (titles.size() != kEntryCount) {
        titles = testData();
        defaults.set(kCellKey, titles);
        defaults.set(kNullRowKey, kDefaultNullRow);
    }
    qint64 nullRow = defaults.integer(kNullRowKey);
    if (nullRow < 0 || nullRow >= kRowCount) {
        nullRow = kDefaultNullRow;
        defaults.set(kNullRowKey, nullRow);
    }
    return UserCenterMenu(titles, int(nullRow));
}

QString UserCenterMenu::titleAtRow(int row) const {
    if (row < 0 || row >= kRowCount || isNullRow(row)) {
        return QString();
    }
    return titles_.value(listIndex(row));
}

void UserCenterMenu::exchange(int source, int neighbour, KeyValueFile& defaults) {
    if (neighbour == nullRow_ || source == nullRow_) {
        // Moving the spacer leaves the list alone. With the spacer at 4, a step to 5 sets nullRow_
        // to 5, and row 4 now maps to index 4, the title row 5 showed before. This holds only for
        // adjacent rows.
        nullRow_ = neighbour == nullRow_ ? source : neighbour;
        defaults.set(kNullRowKey, nullRow_);
        return;
    }
    // Rows become list positions first: with the spacer at 4, rows 5 and 6 are indexes 4 and 5.
    titles_.swapItemsAt(listIndex(source), listIndex(neighbour));
    defaults.set(kCellKey, titles_);
}
