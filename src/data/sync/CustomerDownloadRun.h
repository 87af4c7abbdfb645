#pragma once

#include "data/sync/CustomerDownloadPage.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class CustomerBookDB;

// One run of the customer-book download: whose it is, what it asks the server, and what its
// pages gave so far. Lives on the main thread, but for its final write on the background pool,
// which nothing else touches it during.
class CustomerDownloadRun {
public:
    using Customers = QList<CustomerBookEntity>;

    bool pull = false;
    qint64 userId = 0;
    QString userPhone;
    QString lastUpdateTime;     // the text every page asks with
    bool firstDownload = false; // the book was never downloaded: the run replaces it whole
    std::shared_ptr<CustomerBookDB> store;

    qint64 pageindex = 0;                        // pages gathered so far, in page order
    qint64 pagecount = 1;                        // of the first reply, at least 1
    std::optional<qint64> serverUpdateTime;      // of the last page
    QHash<qint64, CustomerDownloadPage> waiting; // mapped pages ahead of their turn, by number

    Customers pullDownloadedDatas; // pull mode: every change with its updateType, in reply order
    Customers fullAmountUpdateModifyDatas;
    Customers fullAmountUpdateDeleteDatas;

    // Gathers the next page in order.
    void append(const CustomerDownloadPage& page);
    // Pages gathered over the page count, in (0, 1].
    double progress() const { return double(pageindex) / double(pagecount); }
    bool isComplete() const { return pageindex >= pagecount; }
};
