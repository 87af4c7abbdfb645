#include "platform/ui/TabBarItem.h"

void TabBarItem::setTitle(const QString& title) {
    title_ = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const Image& image) {
    image_ = image;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const Image& image) {
    selectedImage_ = image;
    Q_EMIT changed();
}
