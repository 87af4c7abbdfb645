#include "detail/YellowNoticeMark.h"

#include "platform/ui/Button.h"

#include <QEvent>

YellowNoticeMark::YellowNoticeMark(View* bubbleView)
    : QObject(bubbleView), view_(bubbleView), button_(new Button) {
    button_->setHidden(true);
    bubbleView->installEventFilter(this);
}

YellowNoticeMark::~YellowNoticeMark() {
    // Shown in the row, the mark is no child of the bubble view that is going. The bubble view
    // (this object's parent) may be half torn down by now, so it is compared as a plain object.
    if (button_ && button_->parent() != parent()) {
        delete button_;
    }
}

void YellowNoticeMark::place(bool shown, double rightEdge, double bubbleHeight) {
    shown_ = shown;
    if (shown) {
        const Image image = Image::named(QStringLiteral("YellowNotice"));
        button_->setImage(image);
        const QSizeF size = image.size();
        frame_ = QRectF(QPointF(rightEdge - size.width(), (bubbleHeight - size.height()) / 2), size);
    }
    sync();
}

bool YellowNoticeMark::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A view being torn down is no View any more and has nothing left to follow.
        if (watched == parent() && qobject_cast<View*>(watched)) {
            sync();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void YellowNoticeMark::sync() {
    if (!view_ || !button_) {
        return;
    }
    View* host = view_->superview();
    if (host) {
        host->addSubview(button_);
        button_->setFrame(frame_.translated(view_->frame().topLeft()));
    } else {
        view_->addSubview(button_);
        button_->setFrame(frame_);
    }
    button_->setHidden(!shown_ || view_->isHidden());
}
