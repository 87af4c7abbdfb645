#include "account/SystemNoticeDataEntity.h"

const SystemNoticeDataEntity::KeyMap& SystemNoticeDataEntity::keyMap() {
    static const KeyMap map{
        {"aid", &SystemNoticeDataEntity::aid},
        {"title", &SystemNoticeDataEntity::title},
        {"time", &SystemNoticeDataEntity::time, "dates"},
        {"url", &SystemNoticeDataEntity::url, "content"},
    };
    return map;
}
