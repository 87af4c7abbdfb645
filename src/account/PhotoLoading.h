#pragma once

#include "platform/services/RemoteImageDownload.h"

#include <QString>

class Image;
class ImageView;

// A salesperson's photo in an image view, drawn as a circle: the placeholder at once, then the picture at the
// address once it has loaded. The view keeps the placeholder when the address is empty or
// refused, or the picture never comes. Each view waits for one picture at a time.
class PhotoLoading {
public:
    // The picture as a circle, its smooth rim a little inside the view's own round edge.
    static Image circled(const Image& picture);
    static void load(ImageView* view, const QString& address, const Image& placeholder,
                     RemoteImageDownload& pending);
};
