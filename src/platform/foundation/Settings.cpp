#include "platform/foundation/Settings.h"

#include <QFile>
#include <QMutexLocker>
#include <QSettings>

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

Settings::Settings() { reload(); }

void Settings::reload() {
    QMutexLocker lock(&mutex_);
    values_.clear();
    loadFile(QStringLiteral(":/config/default.ini"));
    const QString overridePath = qEnvironmentVariable("ZELVARO_CONFIG");
    if (!overridePath.isEmpty() && QFile::exists(overridePath)) {
        loadFile(overridePath);
    }
}

void Settings::loadFile(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    for (const QString& key : file.allKeys()) {
        values_.insert(key, file.value(key).toString());
    }
}

QString Settings::value(const QString& key, const QString& fallback) const {
    QMutexLocker lock(&mutex_);
    return values_.value(key, fallback);
}

int Settings::intValue(const QString& key, int fallback) const {
    bool ok = false;
    const int number = value(key).toInt(&ok);
    return ok ? number : fallback;
}

void Settings::setValue(const QString& key, const QString& value) {
    QMutexLocker lock(&mutex_);
    values_.insert(key, value);
}
