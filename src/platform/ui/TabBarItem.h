#pragma once

#include "platform/ui/Image.h"

#include <QObject>

// How a screen shows in a tab bar: a title and an image, with another image while selected.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    Image image() const { return image_; }
    void setImage(const Image& image);
    Image selectedImage() const { return selectedImage_; }
    void setSelectedImage(const Image& image);

Q_SIGNALS:
    void changed();

private:
    QString title_;
    Image image_;
    Image selectedImage_;
};
