#include "deals/QrFrameReader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"

bool QrFrameReader::read(const QImage& picture) {
    if (busy_ || picture.isNull()) {
        return false;
    }
    busy_ = true;
    auto handBack = guarded(this, [this, generation = generation_](const QStringList& texts, const QImage& scanned) {
        busy_ = false;
        if (generation == generation_ && handler_) {
            handler_(texts, scanned);
        }
    });
    Dispatch::background([picture, scanner = scanner_, handBack = std::move(handBack)]() mutable {
        QStringList texts = scanner.scanImage(picture);
        Dispatch::main([texts = std::move(texts), picture = std::move(picture), handBack = std::move(handBack)]() mutable {
            handBack(texts, picture);
        });
    });
    return true;
}
