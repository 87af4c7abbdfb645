#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// One Tesseract engine with the English data (legacy engine) from the build tree's tessdata
// folder, reading VINs. Loading the data costs far more than a recognition, so engines are
// kept: acquire() hands out an idle one (or loads a new one) and release() takes it back. An
// engine serves one thread at a time; every recognition sets its own settings and starts
// with the adaptive classifier cleared, so nothing an engine read before sways the next read.
class TesseractEngine {
public:
    static constexpr const char* kWhitelist = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Page segmentation mode 2: automatic, without orientation and script detection.
    static constexpr const char* kPageSegMode = "2";
    static constexpr int kSourceResolution = 72;

    ~TesseractEngine();

    // Null when the data cannot be loaded.
    static std::unique_ptr<TesseractEngine> acquire();
    static void release(std::unique_ptr<TesseractEngine> engine);
    // The folder of the OCR data the engines load.
    static const QByteArray& dataDirectory();

    // Lays out `image` (a 32-bit picture) and recognises it, stopping at `deadlineMs` after the
    // start (none when 0 or less) or once `cancelled` holds; answers the UTF-8 text read.
    QString recognize(const QImage& image, int deadlineMs, const std::atomic<bool>& cancelled);

private:
    TesseractEngine();
    bool load();

    std::unique_ptr<tesseract::TessBaseAPI> api_;
};
