/*
 * Checks which picture sources are offered: the album even when its folder is empty, the camera
 * only with a device and access. The folder, the access and the replacement source are static
 * state, so the test puts them back as it goes.
 */
#include "platform/services/ImagePicker.h"

#include "platform/services/CameraAccess.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Window.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImagePicker, TheAlbumIsThereEvenEmptyAndTheCameraOnlyWithADeviceAndAccess) {
    QTemporaryDir empty;
    PhotoAlbum::setFolder(empty.path());
    Window window;
    window.makeKeyAndVisible();
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));

    // The expected answer follows the machine the test runs on, so it passes with or without a
    // camera.
    const bool hasCamera = !QMediaDevices::videoInputs().isEmpty();
    EXPECT_EQ(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera), hasCamera);
    CameraAccess::setGranted(false);
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
    CameraAccess::setGranted(true);

    // A source put in place answers instead, and an empty one gives the device's back.
    ImagePicker::setSource(
        {[](ImagePicker::SourceType type) { return type == ImagePicker::SourceType::Camera; },
         [](ImagePicker::SourceType, ImagePicker::Picked picked) { picked(QImage()); }});
    // The replacement offers the camera and refuses the album, the reverse of what the device has
    // just answered with access withheld.
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
    ImagePicker::setSource({});
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
    PhotoAlbum::setFolder(QString());
}
