#pragma once

#include <QString>

// Where the app keeps its files. Everything lives under one home folder, which defaults to
// the user's application-data location and can be moved (ZELVARO_HOME, or tests).
class Paths {
public:
    static QString home();
    static void setHome(const QString& directory);

    static QString documentsDirectory();
    static QString cachesDirectory();
    static QString preferencesDirectory();
};
