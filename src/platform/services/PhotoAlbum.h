#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The photo album of this machine: the pictures in the user's Pictures folder (not its
// subfolders), newest first. The album reads nothing else; a test points it at a folder of
// its own.
class PhotoAlbum {
public:
    using Listed = std::function<void(const QStringList& pictures)>;

    // The folder the album shows; empty when the system names none.
    static QString folder();
    // An empty folder goes back to the system's Pictures folder.
    static void setFolder(const QString& folder);
    // The regular files of `folder` (after links are resolved: no FIFO, device or folder,
    // whatever its name) whose names are the decoder's photo names (no SVG or SVGZ), newest first (by name when equally
    // new), as absolute paths. Safe on any thread.
    static QStringList picturesIn(const QString& folder);
    // Lists the album's folder on the background pool, as a full folder takes long, and hands
    // the pictures to `listed` on the main thread while `context` lives.
    static void list(QObject* context, Listed listed);
};
