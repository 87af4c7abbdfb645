#pragma once

class TabBar;
class TabBarItem;

// What a tab bar tells its delegate when one of its items is tapped; optional.
class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;

    virtual void tabBar(TabBar*, TabBarItem*) {}
};
