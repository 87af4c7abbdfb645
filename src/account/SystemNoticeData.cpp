#include "account/SystemNoticeData.h"

const SystemNoticeData::KeyMap& SystemNoticeData::keyMap() {
    static const KeyMap map{
        {"datas", &SystemNoticeData::datas, "list"},
    };
    return map;
}
