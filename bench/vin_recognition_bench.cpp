// VIN recognition per camera frame (the strip cut out, made black and white, turned upright,
// read by a kept engine, and the result filter), beside the bare recognition of the same
// prepared strips by one engine loaded beforehand, with the same settings.

#include "deals/TesseractEngine.h"
#include "deals/VinReader.h"
#include "deals/VinResultFilter.h"
#include "support/BenchFigure.h"
#include "support/InvoiceCorpus.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <memory>

namespace {

QList<QImage> corpusFrames() {
    QList<QImage> frames;
    for (const InvoiceCorpus::Invoice& invoice :
         InvoiceCorpus::invoices(InvoiceCorpus::Kind::Clean, QSize(1280, 720), 900, 3) +
             InvoiceCorpus::invoices(InvoiceCorpus::Kind::Clean, QSize(1920, 1080), 950, 3)) {
        frames.append(InvoiceCorpus::frame(invoice, 0));
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QList<QImage> frames = corpusFrames();
    QList<QImage> strips;
    for (const QImage& frame : frames) {
        strips.append(VinReader::prepareStrip(frame).convertToFormat(QImage::Format_ARGB32));
    }
    const std::atomic<bool> going = false;
    // Loads the kept engine before timing, as the reference's engine is loaded.
    TesseractEngine::release(TesseractEngine::acquire());

    tesseract::TessBaseAPI engine;
    engine.Init(TesseractEngine::dataDirectory().constData(), "eng", tesseract::OEM_TESSERACT_ONLY);

    auto perFrame = [&] {
        for (const QImage& frame : frames) {
            const QString text = VinReader::readWithTesseract(VinReader::prepareStrip(frame), VinReader::kDeadlineMs, going);
            benchmark::DoNotOptimize(VinResultFilter::vinFromText(text));
        }
    };
    auto bare = [&] {
        for (const QImage& strip : strips) {
            engine.SetVariable("tessedit_pageseg_mode", TesseractEngine::kPageSegMode);
            engine.SetVariable("tessedit_char_whitelist", TesseractEngine::kWhitelist);
            engine.SetImage(strip.constBits(), strip.width(), strip.height(), 4, int(strip.bytesPerLine()));
            engine.SetSourceResolution(TesseractEngine::kSourceResolution);
            tesseract::ETEXT_DESC monitor;
            monitor.set_deadline_msecs(VinReader::kDeadlineMs);
            delete engine.AnalyseLayout();
            engine.Recognize(&monitor);
            std::unique_ptr<char[]> text(engine.GetUTF8Text());
            benchmark::DoNotOptimize(text.get());
            engine.Clear();
        }
    };
    const int result = runBenchFigures(argc, argv, {{"vin_recognition_6_frames", perFrame, bare, 1.3}});
    engine.End();
    return result;
}
