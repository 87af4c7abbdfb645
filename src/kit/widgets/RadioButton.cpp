/*
 * Keeps a group exclusive without a group object: the chosen button walks its superview's subviews
 * and deselects those with the same group id. A tap does this before it emits `chosen`, so
 * listeners find the group up to date; calling setChecked directly emits nothing.
 */
#include "kit/widgets/RadioButton.h"

RadioButton::RadioButton(const QString& groupId, int index, const QRectF& frame)
    : Button(frame), groupId_(groupId), index_(index) {
    setImage(Image::named(QStringLiteral("weixuan")));
    setImage(Image::named(QStringLiteral("xuanze")), Selected);
    connect(this, &Control::touchUpInside, this, [this] {
        setChecked();
        Q_EMIT chosen(index_);
    });
}

void RadioButton::setChecked() {
    if (View* parent = superview()) {
        for (View* sibling : parent->subviews()) {
            auto* other = qobject_cast<RadioButton*>(sibling);
            if (other && other != this && other->groupId_ == groupId_) {
                other->setSelected(false);
            }
        }
    }
    // Also reached without a superview, when there are no siblings to clear.
    setSelected(true);
}
