/*
 * Routes a request for a picture either to a source put in by setSource() or to the device's own
 * picker screen. The injected source is shared by the whole process and consulted at each call, so
 * it must be set before the query or pick it is to answer.
 */
#include "platform/services/ImagePicker.h"

#include "platform/foundation/Guarded.h"
#include "platform/services/CameraAccess.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/PhotoPickerController.h"
#include "platform/ui/Window.h"

#include <QMediaDevices>

#include <optional>

namespace {

std::optional<ImagePicker::Source>& injectedSource() {
    static std::optional<ImagePicker::Source> source;
    return source;
}

bool deviceHas(ImagePicker::SourceType type) {
    if (type == ImagePicker::SourceType::Camera) {
        return CameraAccess::isGranted() && !QMediaDevices::videoInputs().isEmpty();
    }
    // The album needs nothing but a window to show in: an empty Pictures folder still offers
    // the file dialog.
    return Window::mainWindow() != nullptr;
}

} // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType type) {
    return injectedSource() ? injectedSource()->isAvailable(type) : deviceHas(type);
}

void ImagePicker::pick(SourceType type, QObject* context, Picked picked, bool allowsEditing) {
    // Wrapped before the branch, so an injected source gets the same guarded callback as the
    // picker screen.
    auto bound = guarded(context, std::move(picked));
    if (injectedSource()) {
        injectedSource()->pick(type, std::move(bound));
        return;
    }
    // Stays null for the album.
    std::unique_ptr<FrameSource> camera;
    if (type == SourceType::Camera) {
        camera = std::make_unique<CameraFrameSource>(QMediaDevices::defaultVideoInput());
    }
    PhotoPickerController::present(
        new PhotoPickerController(allowsEditing, std::move(bound), std::move(camera)), context);
}

void ImagePicker::setSource(Source source) {
    // Both functions are required, since the calls above use them without a check; a half-filled
    // source counts as empty.
    if (source.isAvailable && source.pick) {
        injectedSource() = std::move(source);
    } else {
        injectedSource().reset();
    }
}
