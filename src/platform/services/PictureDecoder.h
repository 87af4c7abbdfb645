#pragma once

#include "platform/services/DecodeBudget.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// Reads a picture for the photo picker and the notices, bounded so that no file can take the
// app's memory or time. Only the raster formats photos come in are read (JPEG, PNG, WebP, GIF
// and BMP), known by their first bytes, whatever the name says: anything else (a drawing,
// which may inflate to gigabytes before its size is known) is refused unread. The header is
// read next: a picture of more than kMaxPixels is refused, and the rest are decoded at most
// `maxSide` pixels on their longer side, by their reader where it scales without spoiling the
// picture (JPEG, and PNG but for one-bit pictures). Decodes on every thread share one memory
// budget: a large picture waits for the others, in a queue, holding no thread of the background
// pool (other background work goes on meanwhile) and no open file. A refusal gives an error text
// for the user. Safe on any thread.
class PictureDecoder {
public:
    static constexpr qint64 kMaxPixels = 40'000'000;
    // The largest picture file read: the largest picture taken, stored uncompressed at four
    // bytes a pixel, with room for its metadata. Anything larger is no photo.
    static constexpr qint64 kMaxFileBytes = kMaxPixels * 4 + 16 * 1024 * 1024;
    // The memory all decodes may hold at once: one picture of the largest size at four bytes a
    // pixel. Any picture can be decoded, and two large ones are never decoded together.
    static constexpr qint64 kDecodingBytes = kMaxPixels * 4;

    struct Result {
        QImage image;
        // Empty when the image was read.
        QString error;
    };

    // Gets the result on a thread of the background pool. The decode's share of the budget is
    // held until it returns, as the picture it hands over is counted in that share.
    using Done = std::function<void(const Result& result)>;

    // Reads the file at `path` on the background pool, turned upright as its camera says; only a
    // regular file is opened. Unless `wanted` is empty, a read it no longer wants when the pool
    // or the budget comes to it is dropped unread, and `done` is never called.
    static void read(const QString& path, int maxSide, Done done, DecodeBudget::Wanted wanted = {});
    // The same bounds for `bytes` (a download), its pixels as they stand: refused over
    // `maxPixels`, decoded at most `maxSide` on its longer side, or as it is when 0.
    static void read(const QByteArray& bytes, int maxSide, qint64 maxPixels, Done done);
    // File-name patterns of the formats read ("*.png", "*.jpg", ...), for lists and dialogs.
    static QStringList nameFilters();
    // The budget of kDecodingBytes that every decode takes its share of.
    static DecodeBudget& budget();
};
