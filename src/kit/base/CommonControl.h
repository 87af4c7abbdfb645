#pragma once

#include <QString>
#include <functional>

class BarButtonItem;
class QObject;
class View;
class ViewController;

// Builds the navigation-bar pieces that screens share: the title view, the back item and the
// close item. Actions run while `target` lives.
class CommonControl {
public:
    // A clear view holding the title in bold 18-point light grey, as wide as the text, 25 high.
    View* createTitleViewWithName(const QString& name) const;
    // A button showing "Back" ("BackB" while pressed), sized to the picture.
    BarButtonItem* createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const;
    // That back item taking `screen` off its stack; the button keeps showing "BackB" while
    // the screen slides away.
    BarButtonItem* createPopBackBarButtonItem(ViewController* screen) const;
    // A 40 x 40 button titled "关闭" in bold 17-point blue.
    BarButtonItem* createCloseBarButtonItemTarget(QObject* target, std::function<void()> action) const;
};
