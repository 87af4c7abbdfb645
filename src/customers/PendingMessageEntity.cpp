#include "customers/PendingMessageEntity.h"

#include "customers/CustomerDisplayRules.h"

QString PendingMessageEntity::showName() const { return CustomerDisplayRules::showName(alias, name); }

QString PendingMessageEntity::showLevel() const {
    return CustomerDisplayRules::showLevel(marklevel, forecastlevel);
}

QString PendingMessageEntity::firstletter() const {
    return CustomerDisplayRules::firstletter(aliasFullPY, nameFullPY);
}
