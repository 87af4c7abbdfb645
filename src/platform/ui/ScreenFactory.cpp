#include "platform/ui/ScreenFactory.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QHash>

namespace {

QHash<QString, ScreenFactory::ControllerMaker>& controllerMakers() {
    static QHash<QString, ScreenFactory::ControllerMaker> makers;
    return makers;
}

QHash<QString, ScreenFactory::ViewMaker>& viewMakers() {
    static QHash<QString, ScreenFactory::ViewMaker> makers;
    return makers;
}

QString controllerKey(const QString& storyboard, const QString& identifier) {
    return storyboard + QLatin1Char('/') + identifier;
}

void awakeTree(View* view) {
    view->awakeFromNib();
    for (View* subview : view->subviews()) {
        awakeTree(subview);
    }
}

} // namespace

void ScreenFactory::registerViewController(const QString& storyboard, const QString& identifier,
                                           ControllerMaker maker) {
    controllerMakers().insert(controllerKey(storyboard, identifier), std::move(maker));
}

ViewController* ScreenFactory::instantiateViewController(const QString& storyboard, const QString& identifier) {
    const ControllerMaker maker = controllerMakers().value(controllerKey(storyboard, identifier));
    if (!maker) {
        qWarning("ScreenFactory: no screen %s in %s", qPrintable(identifier), qPrintable(storyboard));
        return nullptr;
    }
    ViewController* controller = maker();
    if (controller) {
        controller->awakeFromNib();
    }
    return controller;
}

void ScreenFactory::registerNib(const QString& name, ViewMaker maker) { viewMakers().insert(name, std::move(maker)); }

View* ScreenFactory::loadNib(const QString& name) {
    const ViewMaker maker = viewMakers().value(name);
    if (!maker) {
        qWarning("ScreenFactory: no nib %s", qPrintable(name));
        return nullptr;
    }
    View* view = maker();
    if (view) {
        awakeTree(view);
    }
    return view;
}
