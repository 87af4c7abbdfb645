#include "customers/SalesData.h"

#include "util/TransformHelpManager.h"

const SalesData::KeyMap& SalesData::keyMap() {
    static const KeyMap map{
        {"sid", &SalesData::sid},
        {"sname", &SalesData::sname},
        {"sex", &SalesData::sex},
    };
    return map;
}

QString SalesData::nameFullPY() const {
    if (!nameFullPY_) {
        nameFullPY_ = sname.isEmpty() ? QString() : TransformHelpManager::shareInstance().fullPinYin(sname);
    }
    return *nameFullPY_;
}

QString SalesData::firstletter() const {
    return nameFullPY().left(1).toUpper();
}
