#pragma once

#include "detail/MClientAnalyseData.h"

#include <QList>

// A customer's evaluation as the detail page keeps it: the rows in the server's order.
class MAnalyseData {
public:
    QList<MClientAnalyseData> analyseDatas;
};
