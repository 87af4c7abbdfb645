#include "customers/CustomerBookOpeners.h"

#include "customers/CustomerStandInScreen.h"

ViewController* CustomerBookOpeners::openCustomerDetail(const CustomerBookEntity& entry, int source,
                                                        QObject*) {
    return new CustomerStandInScreen(QStringLiteral("客户跟进"), entry, source);
}

ViewController* CustomerBookOpeners::openColleagueList(int source, int segmentIndex,
                                                       const CustomerBookEntity& entry) {
    return new CustomerStandInScreen(QStringLiteral("转发客户"), entry, source, segmentIndex);
}
