#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// Deployment settings: server addresses, signing material, analytics and push keys.
// Read from the built-in default.ini, then from the file named by ZELVARO_CONFIG, which
// overrides key by key. Values are never logged.
class Settings {
public:
    static Settings& instance();

    QString value(const QString& key, const QString& fallback = QString()) const;
    int intValue(const QString& key, int fallback) const;

    // Replaces one value for the rest of the process (tests, the run script's server port).
    void setValue(const QString& key, const QString& value);
    // Reads the files again and forgets values set in code.
    void reload();

private:
    Settings();
    void loadFile(const QString& path);

    mutable QMutex mutex_;
    QHash<QString, QString> values_;
};
