#pragma once

#include "data/json/BaseData.h"

// One deal of the salesperson's deal history. The texts are shown as the server sends them.
class DealHistoryEntity : public BaseData<DealHistoryEntity> {
public:
    QString name; // the customer's name
    QString specname;
    QString money;
    QString dealtime;
    QString uploadtime;
    qint64 totalcount = 0; // every deal the salesperson has recorded, not just this page's

    static const KeyMap& keyMap();
};
