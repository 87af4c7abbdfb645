#pragma once

#include "account/SystemNoticeDataEntity.h"

// The notices of the notice list, in the order received; the list appends each page to it.
class SystemNoticeData : public BaseData<SystemNoticeData> {
public:
    QList<SystemNoticeDataEntity> datas;

    static const KeyMap& keyMap();
};
