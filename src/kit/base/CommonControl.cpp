/*
 * Makes the title view, back item and close item for a navigation bar. Each method creates new
 * objects on every call and keeps no state. The buttons report a tap through touchUpInside with
 * the target as the connection's context, so the action stops running once the target is
 * destroyed. The pop variant reuses the plain back item and only supplies the action.
 */
#include "kit/base/CommonControl.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "kit/style/KQFlatSettings.h"

#include <QPointer>

#include <cmath>
#include <memory>

View* CommonControl::createTitleViewWithName(const QString& name) const {
    const QFont font = KQFlatSettings::navigationTitleFont();
    const double width = std::ceil(Font::lineSize(font, name).width());
    auto* holder = new View(QRectF(0, 0, width, 25));
    auto* label = new Label(QRectF(0, 0, width, 25));
    label->setFont(font);
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(KQFlatSettings::navigationTitle());
    label->setText(name);
    holder->addSubview(label);
    return holder;
}

BarButtonItem* CommonControl::createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const {
    const Image normal = Image::named(QStringLiteral("Back"));
    auto* button = new Button(QRectF(QPointF(0, 0), normal.size()));
    button->setImage(normal);
    button->setImage(Image::named(QStringLiteral("BackB")), Control::Highlighted);
    QObject::connect(button, &Control::touchUpInside, target, std::move(action));
    return new BarButtonItem(button);
}

BarButtonItem* CommonControl::createPopBackBarButtonItem(ViewController* screen) const {
    // The action must be handed over before the button exists, so it shares this holder, which is
    // filled in once the item is made. The QPointer inside turns null if the button is deleted
    // first.
    auto pressed = std::make_shared<QPointer<Button>>();
    BarButtonItem* item = createBackBarButtonItemTarget(screen, [screen, pressed] {
        if (*pressed) {
            (*pressed)->setImage(Image::named(QStringLiteral("BackB")));
        }
        // A screen that is on no stack has nothing to pop.
        if (NavigationController* stack = screen->navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
    *pressed = qobject_cast<Button*>(item->customView());
    return item;
}

BarButtonItem* CommonControl::createCloseBarButtonItemTarget(QObject* target, std::function<void()> action) const {
    auto* button = new Button(QRectF(0, 0, 40, 40));
    button->setTitle(QStringLiteral("关闭"));
    button->titleLabel()->setFont(KQFlatSettings::navigationButtonFont());
    button->setTitleColor(KQFlatSettings::closeButtonTitle());
    QObject::connect(button, &Control::touchUpInside, target, std::move(action));
    return new BarButtonItem(button);
}
