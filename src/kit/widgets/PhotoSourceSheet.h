#pragma once

#include "platform/services/ImagePicker.h"

class QObject;

// The photo choice that screens offer for a picture to upload: a sheet with "拍照",
// "从手机相册选择" and "取消". A source the device lacks gets the alert "设备不支持拍照功能" or
// "无法访问相册" instead of a picker. `picked` gets the picture, or a null image when the pick
// was cancelled, on the main thread while `context` lives, as soon as it is chosen, while the
// picker still slides away; cancelling the sheet calls nothing.
// Where editing is allowed, the picker ends with its square crop step.
class PhotoSourceSheet {
public:
    // Which sources let the user crop the picture.
    enum class Editing { None, AlbumOnly, Always };

    static void show(QObject* context, ImagePicker::Picked picked, Editing editing = Editing::None);
    static void pickFrom(ImagePicker::SourceType type, QObject* context, ImagePicker::Picked picked,
                         bool allowsEditing = false);
};
