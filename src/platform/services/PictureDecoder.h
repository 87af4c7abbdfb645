#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QImageReader;

// Reads a picture file for the photo picker, bounded so that no file can take the app's memory
// or time: the header is read first, a picture of more than kMaxPixels is refused, and the rest
// are decoded at most `maxSide` pixels on their longer side (JPEG is decoded scaled down
// directly). A file that is no picture Qt reads, or whose data is broken, gives an error text
// for the user. Safe on any thread; meant for the background pool.
class PictureDecoder {
public:
    static constexpr qint64 kMaxPixels = 40'000'000;

    struct Result {
        QImage image;
        // Empty when the image was read.
        QString error;
    };

    static Result read(const QString& path, int maxSide);
    // The same bounds for what `reader` holds (a file, downloaded bytes): refused over
    // `maxPixels`, decoded at most `maxSide` on its longer side, or as it is when 0.
    static Result read(QImageReader& reader, int maxSide, qint64 maxPixels = kMaxPixels);
    // The image formats Qt reads, as file-name patterns ("*.png", "*.jpg", ...).
    static QStringList nameFilters();
};
