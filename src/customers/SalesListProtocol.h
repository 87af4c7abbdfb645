#pragma once

#include <QString>

// What the colleague list tells the screen that opened it about a forward, each time with the
// colleague's id, the customer's id and the colleague's name. Every operation is optional.
class SalesListProtocol {
public:
    virtual ~SalesListProtocol() = default;

    // The forward request has just been sent.
    virtual void selectedSales(qint64 /*sid*/, qint64 /*cid*/, const QString& /*cname*/) {}
    // The forward succeeded and the list has closed.
    virtual void forwardSuccess(qint64 /*sid*/, qint64 /*cid*/, const QString& /*cname*/) {}
    // The forward failed; the list stays open.
    virtual void forwardFailed(qint64 /*sid*/, qint64 /*cid*/, const QString& /*cname*/) {}
};
