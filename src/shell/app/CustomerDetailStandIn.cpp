#include "shell/app/CustomerDetailStandIn.h"

CustomerDetailStandIn::CustomerDetailStandIn(qint64 customerId, unsigned source, QObject* parent)
    : TitledScreen(QStringLiteral("客户详情"), parent), customerId_(customerId), source_(source) {}
