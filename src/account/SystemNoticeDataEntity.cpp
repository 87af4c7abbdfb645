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

QString SystemNoticeDataEntity::secondsText() const {
    return time ? QString::number(*time).left(10) : QString();
}
