#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

// A screen: it makes its view on first use (loadView, then viewDidLoad) and is told when the
// view is about to appear, has appeared, is about to disappear and has disappeared. It has a
// navigation item for the bar of the stack it is in, may hide the tab bar while pushed, and
// presents other screens modally over the whole window.
//
// Ownership: a container owns the screens in it and the screen that presents another owns
// that one. A screen that leaves its container (popped, dismissed) is deleted once control
// returns to the event loop, unless it was given a new owner by then.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    View* view();
    bool isViewLoaded() const { return !view_.isNull(); }

    QString title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    ViewController* parentViewController() const { return parent_; }
    // The nearest stack, or tab bar controller, that this screen lies in.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    void presentViewController(ViewController* controller, bool animated, std::function<void()> completion = {});
    // Dismisses the screen this one presents, or else this one when it was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    // Between viewWillAppear and viewWillDisappear.
    bool isAppearing() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    bool hasAppeared() const { return appearance_ == Appearance::Appeared; }

    // For containers and windows: start and end an appearance change of this screen and of
    // the children it shows. Repeated calls for the same direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Called on a screen made by the screen factory from a storyboard, after it is made.
    virtual void awakeFromNib();

protected:
    virtual void loadView();
    void setView(View* view);
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    // The children whose views show while this screen's view shows.
    virtual QList<ViewController*> visibleChildren() const;

    // For containers: take a child in, or let one go (deleted later unless taken again).
    void adoptChild(ViewController* child);
    void releaseChild(ViewController* child);

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    void scheduleRelease();

    QPointer<View> view_;
    QString title_;
    NavigationItem* navigationItem_ = nullptr;
    TabBarItem* tabBarItem_ = nullptr;
    bool hidesBottomBarWhenPushed_ = false;
    QPointer<ViewController> parent_;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};
