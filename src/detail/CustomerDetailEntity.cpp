#include "detail/CustomerDetailEntity.h"

#include "customers/CustomerDisplayRules.h"
#include "customers/CustomerJsonConverters.h"

const CustomerDetailEntity::KeyMap& CustomerDetailEntity::keyMap() {
    static const KeyMap map{
        {"cid", &CustomerDetailEntity::cid},
        {"sex", &CustomerDetailEntity::sex},
        {"name", &CustomerDetailEntity::name},
        {"alias", &CustomerDetailEntity::alias},
        {"phone", &CustomerDetailEntity::phone},
        {"marklevel", &CustomerDetailEntity::marklevel, nullptr, CustomerJsonConverters::levelText()},
        {"forecastlevel", &CustomerDetailEntity::forecastlevel, nullptr, CustomerJsonConverters::levelText()},
        {"tracestate", &CustomerDetailEntity::tracestate, nullptr, CustomerJsonConverters::stateText()},
        {"mobilelocation", &CustomerDetailEntity::mobilelocation},
        {"telphone", &CustomerDetailEntity::telphone},
        {"qq", &CustomerDetailEntity::qq},
        {"wechat", &CustomerDetailEntity::wechat},
        {"budget", &CustomerDetailEntity::budget},
        {"scarbuystate", &CustomerDetailEntity::scarbuystate},
        {"haslicence", &CustomerDetailEntity::haslicence},
        {"scarfondtype", &CustomerDetailEntity::scarfondtype},
        {"drivingyearstate", &CustomerDetailEntity::drivingyearstate},
        {"orderdetails", &CustomerDetailEntity::orderdetails, "orderdetail"},
        {"contactdetails", &CustomerDetailEntity::contactdetails, "contactdetail"},
        {"clienttracedetails", &CustomerDetailEntity::clienttracedetails, "clienttracedetail"},
        {"turnoverdetails", &CustomerDetailEntity::turnoverdetails, "turnoverdetail"},
    };
    return map;
}

QString CustomerDetailEntity::showName() const {
    return CustomerDisplayRules::showName(alias, name);
}

QString CustomerDetailEntity::deatailShowName() const {
    return alias.isEmpty() ? name : QStringLiteral("%1(%2)").arg(alias, name);
}

QString CustomerDetailEntity::showmobilelocation() const {
    return mobilelocation.isEmpty() ? QStringLiteral("未知") : mobilelocation;
}

QString CustomerDetailEntity::showforecastlevel() const {
    return forecastlevel.value_or(QStringLiteral("未知"));
}

bool CustomerDetailEntity::hadData() const {
    return !orderdetails.isEmpty() || !contactdetails.isEmpty() || !clienttracedetails.isEmpty() ||
           !turnoverdetails.isEmpty();
}
