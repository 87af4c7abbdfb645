#pragma once

#include "data/json/BaseData.h"
#include "detail/MClientAnalyseDataBaseDatasItem.h"

// One row of the server's evaluation of a customer: a title and a content, with key-value
// items and, for some rows, detail lists (the wished-cars row has one list per car).
class MClientAnalyseData : public BaseData<MClientAnalyseData> {
public:
    QString title;
    QString content;
    QString type; // "5" marks the wished-cars row
    QList<MClientAnalyseDataBaseDatasItem> baseDatas;
    QList<QList<MClientAnalyseDataBaseDatasItem>> detailDatas;

    static const KeyMap& keyMap();
};
