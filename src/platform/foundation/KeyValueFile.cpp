#include "platform/foundation/KeyValueFile.h"

#include "platform/foundation/Paths.h"

#include <QFile>
#include <QHash>
#include <QMutexLocker>

KeyValueFile::KeyValueFile(const QString& path) : path_(path) {
    if (!QFile::exists(path_)) {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
        }
    }
    restrictPermissions();
    settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
}

void KeyValueFile::restrictPermissions() {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

bool KeyValueFile::contains(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

QVariant KeyValueFile::object(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return settings_->contains(key) ? settings_->value(key) : QVariant();
}

QString KeyValueFile::string(const QString& key) const {
    return object(key).toString();
}
qint64 KeyValueFile::integer(const QString& key) const {
    return object(key).toLongLong();
}
double KeyValueFile::doubleValue(const QString& key) const {
    return object(key).toDouble();
}

bool KeyValueFile::boolValue(const QString& key) const {
    const QVariant value = object(key);
    // INI files hand booleans back as text.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().toLower();
        return text == "true" || text == "yes" || text.toLongLong() != 0;
    }
    return value.toBool();
}

void KeyValueFile::set(const QString& key, const QVariant& value) {
    QMutexLocker lock(&mutex_);
    settings_->setValue(key, value);
    settings_->sync();
    restrictPermissions();
    ++revision_;
}

void KeyValueFile::remove(const QString& key) {
    QMutexLocker lock(&mutex_);
    settings_->remove(key);
    settings_->sync();
    ++revision_;
}

void KeyValueFile::synchronize() {
    QMutexLocker lock(&mutex_);
    settings_->sync();
    restrictPermissions();
}

KeyValueFile& keyValueFileInPreferences(const QString& fileName) {
    static QMutex filesMutex;
    static QHash<QString, std::shared_ptr<KeyValueFile>> files;
    const QString path = Paths::preferencesDirectory() + "/" + fileName;
    QMutexLocker lock(&filesMutex);
    auto& file = files[path];
    if (!file) {
        file = std::make_shared<KeyValueFile>(path);
    }
    return *file;
}
