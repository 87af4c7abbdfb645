#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Where a picked photo comes from: the camera or the photo album. The device has neither a
// camera nor an album app here, so the album is the pictures folder of the system user and a
// pick takes the newest picture in it; the camera is never available. A test puts a source
// of its own in place, which answers as a user's pick would.
class ImagePicker {
public:
    enum class SourceType { Camera, PhotoLibrary };
    // Gets the picked picture, or a null image when the pick was cancelled.
    using Picked = std::function<void(const QImage& image)>;
    struct Source {
        std::function<bool(SourceType)> isAvailable;
        std::function<void(SourceType, Picked)> pick;
    };

    static bool isSourceTypeAvailable(SourceType type);
    // Picks from `type`; `picked` runs on the main thread while `context` lives.
    static void pick(SourceType type, QObject* context, Picked picked);

    // Replaces where pictures come from; an empty source goes back to the pictures folder.
    static void setSource(Source source);
};
