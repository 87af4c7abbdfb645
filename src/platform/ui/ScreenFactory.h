#pragma once

#include <QString>
#include <functional>

class View;
class ViewController;

// Stands in for storyboards and nibs: screens and views are registered under the names the
// app asks for ("Login" / "LoginViewController", a nib named after its screen) and made on
// request. What it makes is told awakeFromNib, as a loaded interface file would be: the
// screen itself, or every view of a loaded view tree.
class ScreenFactory {
public:
    using ControllerMaker = std::function<ViewController*()>;
    using ViewMaker = std::function<View*()>;

    static void registerViewController(const QString& storyboard, const QString& identifier, ControllerMaker maker);
    // Null, with a warning, for a name nothing was registered under.
    static ViewController* instantiateViewController(const QString& storyboard, const QString& identifier);

    static void registerNib(const QString& name, ViewMaker maker);
    static View* loadNib(const QString& name);
};
