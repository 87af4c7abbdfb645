#pragma once

#include <QString>
#include <QStringList>

class KeyValueFile;

// The order of the user center's menu: seven entry titles and one blank spacer row among
// them, eight rows in all. Both are global settings kept in the user defaults, so they
// survive sign-out and restarts. A stored list that does not hold exactly seven titles is
// replaced by the default order, and the spacer goes back to row 4; a spacer row outside the
// table is taken as 4 too, so that it never points outside the menu.
class UserCenterMenu {
public:
    static const QString kCellKey;    // "userCenterCell"
    static const QString kNullRowKey; // "userCenterNullCellRow"
    static constexpr int kEntryCount = 7;
    static constexpr int kRowCount = kEntryCount + 1;
    static constexpr int kDefaultNullRow = 4;

    static const QString kCalculator;
    static const QString kCalendar;
    static const QString kTemplates;
    static const QString kChangePassword;
    static const QString kNotices;
    static const QString kVersion;
    static const QString kAbout;

    // The seven titles in their default order.
    static QStringList testData();
    // The icon picture of an entry; none for a title that is not one of the seven.
    static QString getImageNameForCell(const QString& title);

    // Reads the stored order, storing the default first when the stored one is unusable.
    static UserCenterMenu load(KeyValueFile& defaults);

    const QStringList& dataForCell() const { return titles_; }
    int nullRow() const { return nullRow_; }
    bool isNullRow(int row) const { return row == nullRow_; }
    // The title row `row` shows; empty for the spacer and for rows outside the menu.
    QString titleAtRow(int row) const;

    // The drag's one step: row `source` trades places with its neighbour `neighbour` (one
    // row above or below), and the changed half of the order is stored.
    void exchange(int source, int neighbour, KeyValueFile& defaults);

private:
    UserCenterMenu(QStringList titles, int nullRow) : titles_(std::move(titles)), nullRow_(nullRow) {}
    int listIndex(int row) const { return row < nullRow_ ? row : row - 1; }

    QStringList titles_;
    int nullRow_;
};
