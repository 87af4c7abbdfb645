#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>

// Thumbnails of the album's pictures, decoded on the background pool and kept in memory only
// (never written beside the pictures). A thumbnail is known by its file's path and time of
// change, so a picture changed on disk is decoded again. Used on the main thread.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    // The longer side of a thumbnail, in pixels: a grid cell at twice its point size.
    static constexpr int kSide = 160;
    using Done = std::function<void(const QImage& thumbnail)>;

    explicit ThumbnailCache(QObject* parent = nullptr);
    static ThumbnailCache& sharedInstance();

    // Hands the thumbnail of `path` to `done` on the main thread while `context` lives: at once
    // when it is in memory, else once decoded. A file that is no readable picture gives a null
    // image.
    void thumbnail(const QString& path, QObject* context, Done done);
    // Whether the thumbnail of the file as it is now is in memory.
    bool contains(const QString& path) const;

private:
    static QString keyOf(const QString& path);
    void decoded(const QString& key, const QImage& image);

    QCache<QString, QImage> memory_;
    QHash<QString, QList<Done>> waiting_;
};
