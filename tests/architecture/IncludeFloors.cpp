/*
 * Checks the layering of a source tree by its quoted includes. scan() reads every source file into
 * a map from path to includes, and the constructor sorts those files into records, pure helpers
 * and logic files, in that order, because each step builds on the ones before. breaches() then
 * looks up the kind of every file and of every include target and reports the pairs the table does
 * not allow. Targets are compared as written, so includes have to be given relative to the scanned
 * root.
 */
#include "architecture/IncludeFloors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The top folders that count as subsystems. Files in a folder not named here or in floorOf()
// become "unknown" and are reported.
const QStringList kSubsystems = {"customers", "detail", "calendar", "deals", "account", "calculator"};

// "a/B.h" -> "a/B.cpp": a record's source keeps the record rule too.
QString sourceOf(const QString& header) {
    // Any other ending gives an empty string, which matches no scanned path.
    return header.endsWith(".h") ? header.chopped(2) + ".cpp" : QString();
}

// Kinds every floor may include, bottom up: platform, util, the screen kit (style, base,
// widgets), data, log, session, the subsystems, app. In the subsystem folders, "pure" files are
// the helpers a record may use (they reach records, util, json and platform only) and "logic"
// files the models the data floors may use (they reach no screen). Nothing but app (and
// main.cpp) may include app.
const QHash<QString, QStringList>& allowedKinds() {
    static const QStringList dataCore = {"platform", "util", "json", "record", "pure", "logic", "datacore"};
    static const QStringList kit = {"platform", "util", "style", "base", "widgets"};
    // Joins two lists and drops repeats: dataCore and kit both contain "platform" and "util",
    // which would otherwise show up twice in the message of a breach.
    static const auto both = [](QStringList kinds, const QStringList& more) {
        kinds += more;
        kinds.removeDuplicates();
        return kinds;
    };
    static const QStringList dataUi = both(dataCore, kit + QStringList{"log", "dataui"});
    static const QStringList session = both(dataUi, {"session"});
    static const QHash<QString, QStringList> table = {
        {"platform", {"platform"}},
        {"util", {"platform", "util"}},
        {"json", {"platform", "json"}},
        {"record", {"platform", "util", "json", "record", "pure"}},
        {"pure", {"platform", "util", "json", "record", "pure"}},
        {"logic", dataCore},
        {"datacore", dataCore},
        {"style", {"platform", "util", "style"}},
        {"base", kit},
        {"widgets", kit},
        {"log", both(dataCore, kit + QStringList{"log"})},
        {"dataui", dataUi},
        {"session", session},
        {"subsystem", both(session, {"subsystem"})},
    };
    return table;
}

} // namespace

// The order is fixed: subsystemFilesWithin() skips records and asks kindOf(), which reads the sets
// filled so far. The logic pass therefore already knows the pure files.
IncludeFloors::IncludeFloors(QHash<QString, QList<Include>> includes) : includes_(std::move(includes)) {
    findRecords();
    pure_ = subsystemFilesWithin("pure");
    logic_ = subsystemFilesWithin("logic");
}

IncludeFloors IncludeFloors::scan(const QString& srcRoot) {
    // Matches the quoted form only, so includes in angle brackets play no part in the rules.
    static const QRegularExpression quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
    QHash<QString, QList<Include>> includes;
    const QDir root(srcRoot);
    QDirIterator it(srcRoot, {"*.h", "*.cpp", "*.def"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        // Creates the entry even when the file has no includes, so that its folder is still
        // checked and findRecords() can find it by name.
        QList<Include>& list = includes[root.relativeFilePath(path)];
        QTextStream in(&file);
        for (int line = 1; !in.atEnd(); ++line) {
            const auto match = quoted.match(in.readLine());
            if (match.hasMatch()) {
                list.append({match.captured(1), line});
            }
        }
    }
    return IncludeFloors(std::move(includes));
}

// Works from the path alone, so it also answers for include targets that were never scanned.
QString IncludeFloors::floorOf(const QString& path) const {
    const QStringList parts = path.split('/');
    const QString top = parts.value(0);
    // Needs at least three parts: "data/net/A.h" gives "net", while "data/A.h" gives an empty sub
    // and ends up as "data", which breaches() reports as misplaced.
    const QString sub = parts.size() > 2 ? parts.value(1) : QString();
    if (parts.size() < 2) {
        return "top"; // main.cpp
    }
    if (top == "platform" || top == "util" || top == "log" || top == "session" || top == "app") {
        return top;
    }
    if (top == "kit") {
        return sub.isEmpty() ? "kit" : sub; // style, base, widgets
    }
    if (top == "data") {
        if (sub == "json") {
            return "json";
        }
        if (sub == "ui") {
            return "dataui";
        }
        return (sub == "net" || sub == "store" || sub == "sync") ? "datacore" : "data";
    }
    return kSubsystems.contains(top) ? "subsystem" : "unknown";
}

// The sorted sets win over the folder: a record in "detail" is a "record", not a "subsystem".
// While the constructor is still running, a set not yet filled matches nothing and the folder
// decides.
QString IncludeFloors::kindOf(const QString& path) const {
    if (records_.contains(path)) {
        return "record";
    }
    if (pure_.contains(path)) {
        return "pure";
    }
    if (logic_.contains(path)) {
        return "logic";
    }
    return floorOf(path);
}

// A file that includes BaseData.h directly is a record, and so is the .cpp beside it, even if that
// one reaches BaseData.h only through its header. Files on the platform and json floors keep their
// floor.
void IncludeFloors::findRecords() {
    for (auto it = includes_.cbegin(); it != includes_.cend(); ++it) {
        const QString floor = floorOf(it.key());
        if (floor == "platform" || floor == "json") {
            continue;
        }
        for (const Include& include : it.value()) {
            if (include.target == "data/json/BaseData.h") {
                records_.insert(it.key(), true);
                if (includes_.contains(sourceOf(it.key()))) {
                    records_.insert(sourceOf(it.key()), true);
                }
            }
        }
    }
}

QHash<QString, bool> IncludeFloors::subsystemFilesWithin(const QString& kind) const {
    // Start from every subsystem file that is not a record and drop those whose includes
    // leave what `kind` may include, until nothing changes.
    QHash<QString, bool> set;
    for (auto it = includes_.cbegin(); it != includes_.cend(); ++it) {
        if (floorOf(it.key()) == "subsystem" && !records_.contains(it.key())) {
            set.insert(it.key(), true);
        }
    }
    const QStringList allowed = allowedKinds().value(kind);
    const auto kindInSet = [&](const QString& path) {
        // A file still in the set counts as the kind being tested, so helpers that include each
        // other can stay. Once dropped it is judged by kindOf() again, usually as "subsystem",
        // which is not allowed here.
        return set.contains(path) ? kind : kindOf(path);
    };
    // If A includes B and B includes a style file, B is dropped first and A follows because B no
    // longer qualifies. The set only shrinks, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        // keys() returns a separate list, so removing from the set does not disturb the iteration.
        for (const QString& file : set.keys()) {
            const auto& list = includes_.value(file);
            const bool clean = std::all_of(list.cbegin(), list.cend(), [&](const Include& include) {
                return allowed.contains(kindInSet(include.target));
            });
            if (!clean) {
                set.remove(file);
                changed = true;
            }
        }
    }
    return set;
}

// Empty for a kind without a row in the table. For app files this means that no limit applies, not
// that every include is forbidden.
QStringList IncludeFloors::allowedFor(const QString& file) const {
    return allowedKinds().value(kindOf(file));
}

QList<IncludeFloors::Breach> IncludeFloors::breaches() const {
    QList<Breach> found;
    for (auto it = includes_.cbegin(); it != includes_.cend(); ++it) {
        const QString kind = kindOf(it.key());
        if (kind == "kit" || kind == "data" || kind == "unknown") {
            found.append({it.key(), 0, QString(), "every file lives in the folder of its floor"});
            continue;
        }
        if (kind == "pure" || kind == "logic" || !allowedKinds().contains(kind)) {
            continue; // helpers are sorted by what they include; app and main.cpp are on top
        }
        const QStringList allowed = allowedKinds().value(kind);
        for (const Include& include : it.value()) {
            const QString target = kindOf(include.target);
            if (!allowed.contains(target)) {
                found.append({it.key(), include.line, include.target,
                              QString("%1 may include only %2, not %3").arg(kind, allowed.join(", "), target)});
            }
        }
    }
    // QHash has no fixed order, so sorting by file and then line keeps the report the same from
    // run to run.
    std::sort(found.begin(), found.end(),
              [](const Breach& a, const Breach& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    return found;
}
