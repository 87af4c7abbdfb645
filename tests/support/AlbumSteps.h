#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

class CropView;
class Window;

// The photo album screen worked as a salesperson does, once a screen has opened it in
// `window`: the pictures listed, one tapped where it shows, the crop step that may follow.
namespace AlbumSteps {

// Waits for the album's pictures and taps picture `index` (newest first) through the window;
// false when no album shows or the picture is not on screen.
bool tapPicture(Window* window, int index);
// Waits for the crop step over the album; null when it does not come.
CropView* waitForCrop(Window* window);

// A Pictures folder of the test's own holding one picture, which the album lists for as long as
// this lives.
class OnePictureAlbum {
public:
    OnePictureAlbum(const QImage& picture, const QString& fileName);
    ~OnePictureAlbum();
    OnePictureAlbum(const OnePictureAlbum&) = delete;
    OnePictureAlbum& operator=(const OnePictureAlbum&) = delete;

    // False when the picture could not be written.
    bool holdsThePicture() const { return saved_; }

private:
    QTemporaryDir folder_;
    bool saved_ = false;
};

} // namespace AlbumSteps
