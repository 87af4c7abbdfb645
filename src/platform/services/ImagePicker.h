#pragma once

#include <QImage>
#include <QObject>

#include <functional>

// Where a picked photo comes from: the camera or the photo album. The album is a screen over
// the window with the pictures of the Pictures folder and a way to the desktop's file dialog;
// the camera is a capture screen on the camera Qt Multimedia finds, available when there is
// one and access to it is granted. With editing allowed the picture is cropped to a square
// before it is handed back. A test puts a source of its own in place, which answers as a
// user's pick (edited when asked) would.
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
    // Picks from `type`, presenting the picker over the screen `context` is (else over the key
    // window's topmost screen); `picked` runs on the main thread while `context` lives, the
    // moment the picture is chosen (or the pick cancelled), before the picker has slid away.
    static void pick(SourceType type, QObject* context, Picked picked, bool allowsEditing = false);

    // Replaces where pictures come from; an empty source goes back to the album and camera.
    static void setSource(Source source);
};
