#include "customers/CustomerStandInScreen.h"

CustomerStandInScreen::CustomerStandInScreen(const QString& title, const CustomerBookEntity& entry, int source,
                                             int customerSegmentIndex)
    : TitledScreen(title), entry_(entry), source_(source), customerSegmentIndex_(customerSegmentIndex) {
    setHidesBottomBarWhenPushed(true);
}
