#include "platform/services/ImagePicker.h"

#include "platform/foundation/Guarded.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QFileInfoList albumPictures() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return QDir(folder).entryInfoList(
        {QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")},
        QDir::Files | QDir::Readable, QDir::Time);
}

ImagePicker::Source picturesFolder() {
    return {[](ImagePicker::SourceType type) {
                return type == ImagePicker::SourceType::PhotoLibrary && !albumPictures().isEmpty();
            },
            [](ImagePicker::SourceType type, ImagePicker::Picked picked) {
                const QFileInfoList pictures =
                    type == ImagePicker::SourceType::PhotoLibrary ? albumPictures() : QFileInfoList();
                picked(pictures.isEmpty() ? QImage() : QImage(pictures.first().absoluteFilePath()));
            }};
}

ImagePicker::Source& currentSource() {
    static ImagePicker::Source source = picturesFolder();
    return source;
}

} // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType type) {
    return currentSource().isAvailable(type);
}

void ImagePicker::pick(SourceType type, QObject* context, Picked picked) {
    currentSource().pick(type, guarded(context, std::move(picked)));
}

void ImagePicker::setSource(Source source) {
    currentSource() = source.isAvailable && source.pick ? std::move(source) : picturesFolder();
}
