#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Files that a user or another program can put where the app reads (the Pictures folder, a
// file picked in the dialog, the desktop's registry, the app's own record files) may be a FIFO,
// a device or a link to one: opening such a thing can block for ever or never reach an end.
// These calls open only regular files, after links are resolved, and never block on anything
// else.
namespace RegularFile {

// True when `path`, after links are resolved, names a regular file.
bool isRegular(const QString& path);

// The regular file at `path` opened for reading, when it holds at most `maxBytes`; null when
// the path is not a regular file, cannot be opened, or holds more. For a reader that takes
// what it needs as it goes (a picture decoder) instead of the whole content at once.
std::unique_ptr<QFile> open(const QString& path, qint64 maxBytes);

// The whole content of the regular file at `path`, when it holds at most `maxBytes`; nothing
// when the path is not a regular file, cannot be read, or holds more. The type is checked on
// the opened file itself, so a file swapped for a FIFO after a check never blocks the caller.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

// The lines of the regular file at `path` (within `maxBytes`, as `read`), without their line
// ends, each cut after `maxLineBytes`: one endless line costs no more than a short one.
std::optional<QList<QByteArray>> readLines(const QString& path, qint64 maxBytes, qsizetype maxLineBytes);

// The existing regular file at `path` opened to add at its end; null when it is missing or
// anything but a regular file (opening a FIFO to write waits for a reader).
std::unique_ptr<QFile> openToAppend(const QString& path);

} // namespace RegularFile
