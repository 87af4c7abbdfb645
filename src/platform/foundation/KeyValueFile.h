#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>

// Typed values in a private (0600) INI file. An absent key is distinct from a stored empty
// value. Safe to use from any thread.
class KeyValueFile {
public:
    explicit KeyValueFile(const QString& path);

    QString path() const { return path_; }

    bool contains(const QString& key) const;
    QVariant object(const QString& key) const; // invalid when absent
    QString string(const QString& key) const;
    qint64 integer(const QString& key) const;
    double doubleValue(const QString& key) const;
    bool boolValue(const QString& key) const;

    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void synchronize();
    // Changes with every set and remove: a value read at one revision holds until it changes.
    quint64 revision() const { return revision_.load(); }

private:
    void restrictPermissions();

    QString path_;
    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
    std::atomic<quint64> revision_{0};
};

// Returns the file for `fileName` in the preferences folder of the current home, made anew
// when the home moves (a test's fresh home).
KeyValueFile& keyValueFileInPreferences(const QString& fileName);
