#pragma once

#include <QString>
#include <QStringList>

// The photo album of this machine: the pictures in the user's Pictures folder (not its
// subfolders), newest first. The album reads nothing else; a test points it at a folder of
// its own.
class PhotoAlbum {
public:
    // The folder the album shows; empty when the system names none.
    static QString folder();
    // An empty folder goes back to the system's Pictures folder.
    static void setFolder(const QString& folder);
    // The files of the folder whose names say Qt reads them, newest first (by name when equally
    // new), as absolute paths.
    static QStringList pictures();
};
