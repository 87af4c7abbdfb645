#pragma once

#include "data/json/BaseData.h"

#include <optional>

// A colleague of the same dealership, to whom a customer can be forwarded.
class SalesData : public BaseData<SalesData> {
public:
    qint64 sid = 0;
    QString sname;
    int sex = 0; // 1 male, 2 female
    QString nameShortPY;

    static const KeyMap& keyMap();

    // The full pinyin of the name (empty without one), made on the first read and then kept.
    QString nameFullPY() const;
    // The upper-cased first character of the pinyin, whatever it is; empty without pinyin.
    QString firstletter() const;

private:
    mutable std::optional<QString> nameFullPY_;
};
