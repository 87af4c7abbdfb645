#include "account/PhotoLoading.h"

#include "kit/widgets/CircleHeadView.h"
#include "platform/services/RemoteImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "util/StringAdditions.h"

#include <QPixmap>

namespace {

constexpr double kEdgeInset = 0.5;

} // namespace

Image PhotoLoading::circled(const Image& picture) {
    return CircleHeadView::circleImage(picture, kEdgeInset);
}

void PhotoLoading::load(ImageView* view, const QString& address, const Image& placeholder,
                        RemoteImageDownload& pending) {
    pending.cancel();
    pending = RemoteImageDownload();
    view->setImage(circled(placeholder));
    const std::optional<QUrl> url = address.isEmpty() ? std::nullopt : StringAdditions::urlValue(address);
    if (!url) {
        return;
    }
    pending = RemoteImageLoader::sharedInstance().load(*url, view, [view](const QImage& picture) {
        if (!picture.isNull()) {
            view->setImage(circled(Image(QPixmap::fromImage(picture))));
        }
    });
}
