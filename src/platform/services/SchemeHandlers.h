#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether the desktop has a program for an address scheme ("tel", "sms"). Handing an address
// to the desktop succeeds as soon as the opener starts, whether or not anything takes it, so
// the answer comes from the desktop's MIME registry instead: the freedesktop "mimeapps.list"
// files and the "mimeinfo.cache" of each applications folder, for "x-scheme-handler/<scheme>".
// Where the registry cannot be read, nothing handles the scheme. Tests answer for the desktop.
class SchemeHandlers {
public:
    using Lookup = std::function<bool(const QString& scheme)>;

    static bool has(const QString& scheme);
    // Who answers `has`; none: the desktop's registry.
    static void setLookup(Lookup lookup);

    // The registry's answer from these folders, most important first: `configDirs` hold
    // mimeapps.list files, `dataDirs` hold an "applications" folder with the programs' desktop
    // files, their mimeapps.list and mimeinfo.cache. A program counts only when its desktop
    // file exists and no mimeapps.list of higher rank removed it for the scheme.
    static bool registryHas(const QString& scheme, const QStringList& configDirs,
                            const QStringList& dataDirs);
    // The folders the desktop's registry lives in (XDG base directories).
    static QStringList configDirs();
    static QStringList dataDirs();
};
