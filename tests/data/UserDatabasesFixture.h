#pragma once

#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QList>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

// One field of every record of a list, in list order.
template <typename Record, typename Field> QList<Field> valuesOf(const QList<Record>& records, Field Record::*field) {
    QList<Field> values;
    for (const Record& record : records) {
        values.append(record.*field);
    }
    return values;
}

// Opens both databases of one user in the test's fresh home and closes them afterwards.
class UserDatabasesFixture : public testing::Test {
protected:
    void SetUp() override { openUser(QStringLiteral("13800000000")); }
    void TearDown() override { closeAll(); }

    static QString userDirectory(const QString& phone) {
        const QString directory = QDir(Paths::home()).filePath(phone);
        QDir().mkpath(directory);
        return directory;
    }

    static void openUser(const QString& phone) {
        const QString directory = userDirectory(phone);
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(directory));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(directory));
    }

    static void closeAll() {
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // A second connection to a file of the current user, for looking behind the stores.
    static SQLite::Database rawConnection(const QString& fileName, const QString& phone = QStringLiteral("13800000000")) {
        return SQLite::Database(QDir(userDirectory(phone)).filePath(fileName).toStdString(), SQLite::OPEN_READWRITE);
    }

    // Makes every insert into `table` whose `column` equals `value` fail, as a full disk or a
    // broken file would, so a multi-row write fails midway.
    static void failInsertsWhere(SQLite::Database& database, const char* table, const char* column, qint64 value) {
        failWritesWhere(database, "INSERT", table, column, value);
    }

    // The same for `event`, "INSERT" or "UPDATE".
    static void failWritesWhere(SQLite::Database& database, const char* event, const char* table,
                                const char* column, qint64 value) {
        database.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 WHEN NEW.%3 = %4 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(event, table, column)
                          .arg(value)
                          .toStdString());
    }
};
