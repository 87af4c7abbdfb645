#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>

// Thumbnails of the album's pictures, decoded on the background pool and kept in memory only
// (never written beside the pictures). A thumbnail is known by its file's path and time of
// change, so a picture changed on disk is decoded again. A thumbnail whose askers are all gone
// (the album closed) before its decode started is dropped undecoded, so a closed album leaves
// no decodes behind to wait for. Used on the main thread.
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
    struct Asker {
        QObject* context;
        Done done;
    };
    // One decode asked for, with those waiting for it. `wanted` is read by the decode on the
    // background pool; it turns false when the last asker goes.
    struct Job {
        std::shared_ptr<std::atomic<bool>> wanted;
        QList<Asker> askers;
    };

    static QString keyOf(const QString& path);
    void decoded(const QString& key, const QImage& image);
    void contextGone(QObject* context);

    QCache<QString, QImage> memory_;
    QHash<QString, Job> jobs_;
    // The contexts whose end is watched.
    QSet<QObject*> contexts_;
};
