#pragma once

#include "customers/CustomerBookEntity.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CustomerBookDB;

// One run of the customer-book download: whose it is, what it asks the server, and what its
// pages gave so far. One step at a time works on it (a page's gathering on the background pool,
// the next request on the main thread), never two at once.
class CustomerDownloadRun {
public:
    using Customers = QList<CustomerBookEntity>;

    bool pull = false;
    qint64 userId = 0;
    QString userPhone;
    QString lastUpdateTime;     // the text every page asks with
    bool firstDownload = false; // the book was never downloaded: the run replaces it whole
    std::shared_ptr<CustomerBookDB> store;

    qint64 pageindex = 0; // the last page asked for; 0 before the first
    qint64 pagecount = 1; // of the last reply, at least 1
    std::optional<qint64> serverUpdateTime;

    Customers pullDownloadedDatas; // pull mode: every change with its updateType, in reply order
    Customers fullAmountUpdateModifyDatas;
    Customers fullAmountUpdateDeleteDatas;

    // Adds one reply's groups in reply order: customers of "updatetype" 1 as changed, of 0 as
    // deleted, other groups passed over. False, adding nothing, when a group does not map.
    bool gather(const QJsonArray& groups);
    // Pages asked for over the page count, in (0, 1].
    double progress() const;
    bool isComplete() const { return pageindex >= pagecount; }
};
