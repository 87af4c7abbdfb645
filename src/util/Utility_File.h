#pragma once

#include <QString>

// The app's document and cache folders and small file-system questions about a path.
class Utility_File {
public:
    static QString iOSDocumentDirectory();
    static QString iOSCacheDirectory();

    // Anything at all at the path: file, folder or link.
    static bool fileExistsAtPath(const QString& path);
    // Makes the folder with its parents when nothing is there. True when a folder is there
    // afterwards; false when a file stands in the way or the creation failed.
    static bool createDirectory(const QString& path);
    // Removes a file, or a folder with its contents. True when nothing is left at the path.
    static bool deleteFile(const QString& path);
};
