#pragma once

#include <QString>

// Where the app keeps its files. Everything lives under one home folder, which defaults to
// the user's application-data location and can be moved (ZELVARO_HOME, or tests). The home
// folder and the folders below made here are the owner's alone (mode 0700).
class Paths {
public:
    static QString home();
    static void setHome(const QString& directory);
    // Changes each time setHome moves the home: what was read from files under the old home
    // is stale when it differs.
    static quint64 homeRevision();

    static QString documentsDirectory();
    static QString cachesDirectory();
    static QString preferencesDirectory();
};
