#include "customers/CustomerBookOpeners.h"

#include "customers/CustomerBookEntity.h"
#include "customers/CustomerStandInScreen.h"
#include "customers/SalesListController.h"

ViewController* CustomerBookOpeners::openCustomerDetail(const CustomerBookEntity& entry, int source,
                                                        QObject*) {
    return new CustomerStandInScreen(QStringLiteral("客户跟进"), entry, source);
}

ViewController* CustomerBookOpeners::openColleagueList(int segmentIndex, const CustomerBookEntity& entry) {
    return SalesListController::forCustomerBook(entry.cid, quint32(segmentIndex), nullptr);
}
