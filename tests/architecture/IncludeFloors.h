#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The layering rules of src/: which file may include which. A file's floor comes from its
// folder; a record (a class deriving BaseData) keeps to the record rule wherever it lives.
// Only quoted includes of app files count.
class IncludeFloors {
public:
    struct Include {
        QString target; // path from src/, as written in the include line
        int line = 0;
    };
    struct Breach {
        QString file;
        int line = 0;
        QString target;
        QString rule;
    };

    // `includes` maps each file (path from src/) to its quoted include lines.
    explicit IncludeFloors(QHash<QString, QList<Include>> includes);

    // Reads every .h, .cpp and .def file under `srcRoot`.
    static IncludeFloors scan(const QString& srcRoot);

    QList<Breach> breaches() const;
    bool isRecord(const QString& file) const { return records_.contains(file); }

private:
    QString floorOf(const QString& path) const;
    QStringList allowedFor(const QString& file) const;
    QString kindOf(const QString& path) const;
    void findRecords();
    QHash<QString, bool> subsystemFilesWithin(const QString& kind) const;

    QHash<QString, QList<Include>> includes_;
    QHash<QString, bool> records_;
    QHash<QString, bool> pure_;
    QHash<QString, bool> logic_;
};
