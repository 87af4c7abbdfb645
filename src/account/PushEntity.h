#pragma once

#include "data/json/BaseData.h"

#include <optional>

// One name/value pair of a remote notification's "payload" list: "n" names an entry ("t",
// "nid", "cn") and "v" gives its value, as a text or a number.
class PushEntity : public BaseData<PushEntity> {
public:
    std::optional<QString> key;
    std::optional<QString> value;

    static const KeyMap& keyMap();
};
