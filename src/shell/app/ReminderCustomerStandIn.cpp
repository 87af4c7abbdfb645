#include "shell/app/ReminderCustomerStandIn.h"

ReminderCustomerStandIn::ReminderCustomerStandIn(qint64 customerId, unsigned source, QObject* parent)
    : TitledScreen(QStringLiteral("客户详情"), parent), customerId_(customerId), source_(source) {}
