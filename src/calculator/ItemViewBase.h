#pragma once

#include "calculator/ItemViewEventTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/WeakDelegate.h"

class ImageView;
class Label;

// The base of the calculator's row views: a button as wide as the application frame, so the
// whole row takes touches, reporting to an event target it does not keep alive.
class ItemViewBase : public Button {
    Q_OBJECT
public:
    explicit ItemViewBase(double height);

    ItemViewEventTarget* eventDelegate() const { return eventDelegate_.get(); }
    void setEventDelegate(ItemViewEventTarget* target) { eventDelegate_.set(target); }

protected:
    // Sends the named action with `sender`, when there is a name and a target.
    void send(const QString& action, QObject* sender);

    // Shared pieces of the rows' layout. Labels and icons lie on a layer that lets touches
    // through to the row; controls go on the row itself.
    static double rowWidth();
    static double rightMargin();
    Label* addLabel(const QRectF& frame, const QFont& font, const QColor& color,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // The icon at its own size at the right edge, 10 points in, centred `drop` points low.
    void placeIcon(ImageView* icon, double drop) const;

    View* contentLayer() const { return contentLayer_; }

private:
    WeakDelegate<ItemViewEventTarget> eventDelegate_;
    View* contentLayer_;
};
