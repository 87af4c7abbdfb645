// Start-up to the first painted frame of the tab window, as a whole process, with a stored user
// and 20,000 customers in the customer-book store, beside the same start with an empty store.
// The customer book must not be read before the first frame, so the two should cost the same.

#include "data/store/DBHelperCustomerBook.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Paths.h"
#include "support/BenchFigure.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

constexpr int customerCount = 20000;

// A home with the demo salesperson signed in and `customers` rows in the customer book.
void prepareHome(const QString& home, int customers) {
    Paths::setHome(home);
    MUserInfo user;
    user.userId = 1001;
    user.userPhone = QStringLiteral("13800138000");
    user.userName = QStringLiteral("王伟");
    user.userToken = QStringLiteral("bench-session");
    UserInfo::setUser(user);
    UserInfo::createUserDirectory();
    const QString directory = UserInfo::UserDirectory();
    DBHelperCustomerBook::sharedInstance()->Open(directory);
    DBHelperCustomerBook::sharedInstance()->Close();
    SQLite::Database database(QDir(directory).filePath("CustomerBookDB.db").toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(database);
    SQLite::Statement insert(database, "insert into CustomerBookDB (cid, name, phone, contacttime) values (?, ?, ?, ?)");
    for (int i = 0; i < customers; ++i) {
        insert.bind(1, static_cast<int64_t>(100000 + i));
        insert.bind(2, "客户" + std::to_string(i));
        insert.bind(3, std::to_string(13900000000LL + i));
        insert.bind(4, static_cast<int64_t>(1400000000 + i));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

QString appPath() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath("zelvaro"), here.filePath("../zelvaro")}) {
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return here.filePath("../zelvaro");
}

void startApp(const QString& home) {
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELVARO_HOME", home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(appPath(), {"--exit-after-first-frame"});
    app.waitForFinished(60000);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir full;
    QTemporaryDir empty;
    prepareHome(full.path(), customerCount);
    prepareHome(empty.path(), 0);
    Paths::setHome(QString());
    return runBenchFigures(argc, argv,
                           {{"startup_first_frame_20000_customers", [&] { startApp(full.path()); },
                             [&] { startApp(empty.path()); }, 1.2}});
}
