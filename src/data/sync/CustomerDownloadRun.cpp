#include "data/sync/CustomerDownloadRun.h"

void CustomerDownloadRun::append(const CustomerDownloadPage& page) {
    ++pageindex;
    fullAmountUpdateModifyDatas.append(page.modified);
    fullAmountUpdateDeleteDatas.append(page.deleted);
    if (pull) {
        pullDownloadedDatas.append(page.changes);
    }
}
