#pragma once

#include "detail/MClientAnalyseData.h"

#include <QList>

// A customer's evaluation as the detail page keeps it: the rows in the server's order and,
// once prepared, one display entry per row worth showing.
class MAnalyseData {
public:
    // What the evaluation screen draws of one row; `tap` is the row's position among the
    // kept rows, so entry k and analyseDatas[k] belong together.
    struct Entry {
        QString title;
        QString content;
        bool haDetail = false;
        int tap = 0;
        bool operator==(const Entry&) const = default;
    };

    QList<MClientAnalyseData> analyseDatas;
    QList<Entry> analyseDatasArrayModify;

    // Drops the rows without a title or a content and makes the display entries of the rest.
    void makeAnalyseDatasDic();
};
