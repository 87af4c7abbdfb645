/*
 * Builds a placeholder the size of its host view and fades it out on request. The constructors
 * chain: the type form chooses text and picture, the host form sizes and fills, and the frame form
 * creates the two children. None of them adds the placeholder to the host, so the caller does
 * that.
 */
#include "kit/widgets/KQPromptView.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"


#include <limits>

KQPromptView::KQPromptView(const QRectF& frame) : View(frame), imageView_(new ImageView), label_(new Label) {
    label_->setBackgroundColor(Qt::transparent);
    label_->setFont(KQFlatSettings::emptyPromptFont());
    label_->setTextColor(KQFlatSettings::emptyPromptText());
    addSubview(imageView_);
    addSubview(label_);
    setUserInteractionEnabled(false);
}

// A null `view` gives an empty size rather than a crash.
KQPromptView::KQPromptView(View* view, const Image& image, const QString& text, Handler handler)
    : KQPromptView(QRectF(QPointF(), view ? view->bounds().size() : QSizeF())) {
    imageView_->setImage(image);
    // layoutSubviews() reads the picture's size back from this frame.
    imageView_->setFrame(QRectF(QPointF(), image.size()));
    label_->setText(text);
    handler_ = std::move(handler);
}

KQPromptView::KQPromptView(View* view, int type, Handler handler)
    : KQPromptView(view, textForType(type).isEmpty() ? Image() : Image::named(QStringLiteral("nodata")),
                   textForType(type), std::move(handler)) {}

QString KQPromptView::textForType(int type) {
    switch (type) {
    case 0:
        return QStringLiteral("暂时没有数据,下拉重试");
    case 1:
        return QStringLiteral("网络异常，稍后下拉重试");
    case 2:
        return QStringLiteral("下拉刷新客户列表");
    case 3:
        return QStringLiteral("努力拼搏怎能没有自己的专属客户！");
    default:
        return QString();
    }
}

void KQPromptView::hidePrompt() {
    Animator::animate(
        0.25, [this] { setAlpha(0); },
        guarded(this, [this](bool) {
            removeFromSuperview();
            // Destruction waits for the event loop, so whoever keeps a pointer must drop it once
            // the fade ends.
            deleteLater();
        }));
}

void KQPromptView::layoutSubviews() {
    const double w = bounds().width();
    const double h = bounds().height();
    const QSizeF picture = imageView_->frame().size();
    // The picture's bottom edge rests on the middle: in a height of 480, a picture 100 high is
    // centred at 190 and spans 140 to 240, with the text centred at 255.
    imageView_->setCenter(QPointF(w / 2, h / 2 - picture.height() / 2));
    QSizeF text = label_->text().isEmpty()
                      ? QSizeF()
                      : Font::lineSize(label_->font(), label_->text());
    text.setWidth(std::min(text.width(), 290.0));
    label_->setFrame(QRectF(QPointF(), text));
    label_->setCenter(QPointF(w / 2, h / 2 + 15));
}
