#pragma once

#include "kit/base/BaseNavigationController.h"
#include "kit/base/BaseTabBarController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QObject>
#include <QPointer>

#include <array>

// The main screen's own tab bar, laid over the tab bar controller's bar: three buttons (leads,
// customer book, user centre) side by side, the quick-record button raised above the bar's
// right end, the lead count as a badge on the leads button and a red dot on the user centre.
// A button selects its tab and puts its stack's title and bar buttons into the main bar.
class MainTabBar : public QObject {
    Q_OBJECT
public:
    enum Tab { PendingTab = 0, CustomerBookTab = 1, UserCenterTab = 2, QuickRecordTab = 3 };
    using Stacks = std::array<QPointer<BaseNavigationController>, 4>;

    static constexpr double kHeight = 60;
    static constexpr double kQuickRecordSize = 50;
    // Between the quick-record button and the bar's right end and top.
    static constexpr double kQuickRecordGap = 7;

    MainTabBar(BaseTabBarController* tabs, const Stacks& stacks, QObject* parent = nullptr);

    // Lays the buttons over the controller's bar; once the window has sized the bar.
    void build();

    // Writes its console line, shows the tab, lights its button, takes its stack's bar
    // buttons and records the tap.
    void selectTab(Tab tab);
    // The stack's title view and bar buttons become the main bar's.
    void updateTabBar(BaseNavigationController* stack);

    void addRedDotForUserCenter();
    void cancelRedDotForUserCenter();
    void addRedDotForPendingMessageWithNum(qint64 count);
    void cancelRedDotForPendingMessage();
    static double caculateWidthOfRedlabelWithNum(qint64 count);
    static QString redLabelTextWithNum(qint64 count);

    View* customerTabBar() const { return customerTabBar_; }
    Button* button(Tab tab) const { return buttons_[tab]; }
    ImageView* redDot() const { return redDot_; }
    Label* redLabel() const { return redLabel_; }

private:
    Button* makeTabButton(Tab tab);

    QPointer<BaseTabBarController> tabs_;
    Stacks stacks_;
    QPointer<View> customerTabBar_;
    std::array<QPointer<Button>, 4> buttons_;
    QPointer<ImageView> redDot_;
    QPointer<Label> redLabel_;
};
