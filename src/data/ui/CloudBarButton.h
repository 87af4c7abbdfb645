#pragma once

class BarButtonItem;

// Builds the bar item of the cloud button, the one way every host shows it: a clear container
// holding a button that starts an upload pass when tapped, with the cloud manager's spinner
// moved into it. The button becomes the cloud button (the long press moves to it) and shows
// the current state at once. The button that was built last carries the picture.
class CloudBarButton {
public:
    static constexpr double kSide = 30;
    static constexpr double kButtonLeft = 5;

    static BarButtonItem* createItem();
};
