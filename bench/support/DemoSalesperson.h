#pragma once

#include "data/sync/CustomerDownloadProtocol.h"

#include <QObject>

// Signs the fake server's demo salesperson in, as the sign-in screen does, and opens their
// stores; false, said on standard error, when either fails. Needs a running event loop's application.
bool signInDemoSalesperson();

// Listens to a customer-book download until it ends, well or not.
class DownloadEnd : public QObject, public CustomerDownloadProtocol {
public:
    bool done = false;
    bool failed = false;
    void notifyDownloadFinish() override { done = true; }
    void notifyDownloadFailed(const QString&) override { failed = done = true; }
};
