#include "data/ui/CloudBarButton.h"

#include "data/ui/CloudManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadingIndicatorView.h"

BarButtonItem* CloudBarButton::createItem() {
    CloudManager* manager = CloudManager::shareInstance();
    // The button sits 5 points into the container; a widget never draws outside its parent,
    // so the container spans the button's full width rather than clipping its last points.
    auto* container = new View(QRectF(0, 0, kButtonLeft + kSide, kSide));
    container->setBackgroundColor(Qt::transparent);
    auto* button = new Button(QRectF(kButtonLeft, 0, kSide, kSide));
    QObject::connect(button, &Control::touchUpInside, manager, &CloudManager::pressBtnStartUpload);
    // Taken from whichever button showed it before.
    button->addSubview(manager->smallActivityIndicatorView());
    container->addSubview(button);
    manager->markCloudBtn(button);
    manager->notifyChangeState();
    return new BarButtonItem(container);
}
