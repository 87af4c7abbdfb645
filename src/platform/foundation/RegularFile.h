#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files that a user or another program can put where the app reads (the Pictures folder, a
// file picked in the dialog, the desktop's registry, the app's own record files) may be a FIFO,
// a device or a link to one: opening such a thing can block for ever or never reach an end.
// These calls open only regular files, after links are resolved, and never block on anything
// else.
namespace RegularFile {

// True when `path`, after links are resolved, names a regular file.
bool isRegular(const QString& path);

// The whole content of the regular file at `path`, when it holds at most `maxBytes`; nothing
// when the path is not a regular file, cannot be read, or holds more. The type is checked on
// the opened file itself, so a file swapped for a FIFO after a check never blocks the caller.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

} // namespace RegularFile
