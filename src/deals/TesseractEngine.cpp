#include "deals/TesseractEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <vector>

namespace {

QMutex idleLock;
std::vector<std::unique_ptr<TesseractEngine>>& idleEngines() {
    static std::vector<std::unique_ptr<TesseractEngine>> engines;
    return engines;
}

// The engines share data the library frees when the process ends; they go first, with the
// application object.
void endIdleEngines() {
    QMutexLocker locker(&idleLock);
    idleEngines().clear();
}

bool isCancelled(void* flag, int) { return static_cast<const std::atomic<bool>*>(flag)->load(); }

} // namespace

TesseractEngine::TesseractEngine() : api_(std::make_unique<tesseract::TessBaseAPI>()) {}

TesseractEngine::~TesseractEngine() {
    if (api_) {
        api_->End();
    }
}

// The data lies in the build folder's "tessdata", which is the executable's own folder for the
// app and its parent for the test and benchmark executables one folder down. Found at run time,
// no path of the build folder is compiled in.
const QByteArray& TesseractEngine::dataDirectory() {
    static const QByteArray directory = [] {
        QDir folder = QFileInfo(QCoreApplication::applicationFilePath()).absoluteDir();
        for (int up = 0; up < 2; ++up) {
            if (QFileInfo::exists(folder.filePath(QStringLiteral("tessdata/eng.traineddata")))) {
                break;
            }
            folder.cdUp();
        }
        return QFile::encodeName(folder.filePath(QStringLiteral("tessdata")));
    }();
    return directory;
}

bool TesseractEngine::load() {
    return api_->Init(dataDirectory().constData(), "eng", tesseract::OEM_TESSERACT_ONLY) == 0;
}

std::unique_ptr<TesseractEngine> TesseractEngine::acquire() {
    {
        QMutexLocker locker(&idleLock);
        if (!idleEngines().empty()) {
            std::unique_ptr<TesseractEngine> engine = std::move(idleEngines().back());
            idleEngines().pop_back();
            return engine;
        }
    }
    std::unique_ptr<TesseractEngine> engine(new TesseractEngine());
    if (!engine->load()) {
        qWarning("OCR data could not be loaded from %s", dataDirectory().constData());
        return nullptr;
    }
    return engine;
}

void TesseractEngine::release(std::unique_ptr<TesseractEngine> engine) {
    if (!engine) {
        return;
    }
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine(endIdleEngines);
        return true;
    }();
    Q_UNUSED(endsWithTheApplication);
    QMutexLocker locker(&idleLock);
    idleEngines().push_back(std::move(engine));
}

QString TesseractEngine::recognize(const QImage& image, int deadlineMs, const std::atomic<bool>& cancelled) {
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    api_->ClearAdaptiveClassifier();
    api_->SetVariable("tessedit_pageseg_mode", kPageSegMode);
    api_->SetVariable("tessedit_char_whitelist", kWhitelist);
    api_->SetImage(picture.constBits(), picture.width(), picture.height(), 4, int(picture.bytesPerLine()));
    api_->SetSourceResolution(kSourceResolution);

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &isCancelled;
    monitor.cancel_this = const_cast<std::atomic<bool>*>(&cancelled);
    monitor.set_deadline_msecs(deadlineMs);
    // The layout is found first and kept; the recognition reads the blocks it found. A
    // recognition stopped by the deadline or the cancel test still gives what it read so far.
    delete api_->AnalyseLayout();
    QString text;
    if (!cancelled.load()) {
        api_->Recognize(&monitor);
        std::unique_ptr<char[]> utf8(api_->GetUTF8Text());
        text = QString::fromUtf8(utf8.get());
    }
    api_->Clear();
    return text;
}
