/*
 * Works the album screen through its window: it waits until a view of the wanted type is visible,
 * has the window laid out, and then taps a cell or hands the view back. OnePictureAlbum points the
 * process-wide PhotoAlbum at a temporary folder while it lives.
 */
#include "support/AlbumSteps.h"

#include "platform/services/AlbumView.h"
#include "platform/services/CropView.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/WaitFor.h"

namespace {

template <typename T> T* shown(Window* window) {
    for (T* view : window->findChildren<T*>()) {
        if (view->isVisible()) {
            return view;
        }
    }
    return nullptr;
}

} // namespace

namespace AlbumSteps {

bool tapPicture(Window* window, int index) {
    AlbumView* album = nullptr;
    const bool listed = waitFor([&] {
        // Looked up again on each poll, because the album may not be there yet; cells are asked
        // for only once it is listed.
        album = shown<AlbumView>(window);
        return album && album->isListed();
    });
    if (!listed) {
        return false;
    }
    // Layout has to come first, since the tap point is worked out from the cell's position.
    window->layoutIfNeeded();
    Button* picture = album->cellAt(index);
    if (!picture) {
        return false;
    }
    Finger::tap(window, QRectF(QRect(picture->mapTo(window, QPoint(0, 0)), picture->size())).center());
    return true;
}

CropView* waitForCrop(Window* window) {
    CropView* crop = nullptr;
    // A time-out is recorded as a test failure but does not stop the test, so callers still have
    // to handle null.
    EXPECT_TRUE(waitFor([&] { return (crop = shown<CropView>(window)) != nullptr; }));
    if (crop) {
        window->layoutIfNeeded();
    }
    return crop;
}

} // namespace AlbumSteps

AlbumSteps::OnePictureAlbum::OnePictureAlbum(const QImage& picture, const QString& fileName)
    : saved_(picture.save(folder_.filePath(fileName))) {
    PhotoAlbum::setFolder(folder_.path());
}

AlbumSteps::OnePictureAlbum::~OnePictureAlbum() {
    // Runs before folder_ is destroyed, so the album lets go of the directory before it is
    // removed.
    PhotoAlbum::setFolder(QString());
}
