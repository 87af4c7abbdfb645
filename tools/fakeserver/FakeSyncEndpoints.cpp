#include "fakeserver/FakeSyncEndpoints.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace {

using Access = FakeServer::Access;

constexpr int kChanged = 1;
constexpr int kRemoved = 0;

struct CustomerChange {
    qint64 time = 0;
    int updateType = kChanged;
    QJsonObject customer;
};

QJsonObject customerJson(const FakeCustomer& customer) {
    return {
        {"cid", customer.id},
        {"sex", customer.sex},
        {"name", customer.name},
        {"alias", ""},
        {"phone", customer.phone},
        {"marklevel", customer.markLevel},
        {"forecastlevel", customer.markLevel},
        {"tracestate", customer.traceState},
        {"contacttime", customer.lastContactTime},
        {"specname", ""},
        {"mobilelocation", ""},
        {"lasttracerecord", ""},
        {"lastupdatetime", customer.updateTime},
    };
}

// Every change of the salesperson's book after `since`, oldest first.
QList<CustomerChange> changesSince(const FakeData& data, qint64 salesId, qint64 since) {
    QList<CustomerChange> changes;
    for (const FakeCustomer& customer : data.customers) {
        if (customer.salesId == salesId && customer.updateTime > since) {
            changes.append({customer.updateTime, kChanged, customerJson(customer)});
        }
    }
    for (const FakeCustomerRemoval& removal : data.removedCustomers) {
        if (removal.salesId == salesId && removal.removeTime > since) {
            changes.append({removal.removeTime, kRemoved, QJsonObject{{"cid", removal.id}}});
        }
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const CustomerChange& a, const CustomerChange& b) { return a.time < b.time; });
    return changes;
}

// A page holds at most one group of changed and one of removed customers.
QJsonArray groupsOf(const QList<CustomerChange>& page) {
    QJsonArray changed;
    QJsonArray removed;
    for (const CustomerChange& change : page) {
        (change.updateType == kChanged ? changed : removed).append(change.customer);
    }
    QJsonArray groups;
    if (!changed.isEmpty()) groups.append(QJsonObject{{"updatetype", kChanged}, {"data", changed}});
    if (!removed.isEmpty()) groups.append(QJsonObject{{"updatetype", kRemoved}, {"data", removed}});
    return groups;
}

// The server's update time is that of the newest change it reports, so the next download
// asks for what came after it.
FakeReply customerChanges(const FakeRequest& request, FakeData& data) {
    QDateTime sinceTime = QDateTime::fromString(request.param("lastupdatetime"), "yyyy-MM-dd HH:mm:ss");
    if (!sinceTime.isValid()) {
        return FakeReply::refuse(2, "参数错误");
    }
    sinceTime.setTimeZone(Clock::timeZone());
    const qint64 since = sinceTime.toMSecsSinceEpoch();
    const QList<CustomerChange> changes = changesSince(data, request.param("sid").toLongLong(), since);
    const qsizetype pageSize = qMax(1, request.param("pagesize").toInt());
    const qsizetype pageIndex = qMax(1, request.param("pageindex").toInt());
    const qsizetype pageCount = (changes.size() + pageSize - 1) / pageSize;
    const qint64 newest = changes.isEmpty() ? since : changes.last().time;
    const QList<CustomerChange> page = changes.mid((pageIndex - 1) * pageSize, pageSize);
    return FakeReply::ok(QJsonObject{
        {"rowcount", changes.size()},
        {"pagecount", pageCount},
        {"pageindex", pageIndex},
        {"lastupdatetime", newest},
        {"list", groupsOf(page)},
    });
}

FakeCustomer* customerOf(const FakeRequest& request, FakeData& data) {
    FakeCustomer* customer = data.customerById(request.param("cid").toLongLong());
    return customer && customer->salesId == request.param("sid").toLongLong() ? customer : nullptr;
}

FakeReply contactReport(const FakeRequest& request, FakeData& data) {
    FakeCustomer* customer = customerOf(request, data);
    if (!customer) {
        return FakeReply::refuse(3, "客户不存在");
    }
    const int contactType = request.param("contacttype").toInt();
    if (contactType != 1 && contactType != 2) {
        return FakeReply::refuse(2, "参数错误");
    }
    const qint64 now = Clock::currentMSecs();
    customer->lastContactTime = now - request.param("interval").toLongLong() * 1000;
    customer->updateTime = now;
    return FakeReply::ok(QJsonValue::Null, "回传成功");
}

FakeReply traceRecord(const FakeRequest& request, FakeData& data) {
    FakeCustomer* customer = customerOf(request, data);
    if (!customer) {
        return FakeReply::refuse(3, "客户不存在");
    }
    const qint64 traceId = request.param("traceid").toLongLong();
    customer->markLevel = request.param("marklevel").toInt();
    customer->traceState = request.param("tracestate").toInt();
    customer->updateTime = Clock::currentMSecs();
    return FakeReply::list({QJsonObject{{"Id", traceId > 0 ? traceId : data.nextId()}}});
}

} // namespace

void FakeSyncEndpoints::install(FakeServer& server) {
    server.addEndpoint("getclientsbyincrementalupdate", customerChanges, Access::Session);
    server.addEndpoint("handleorder", contactReport, Access::Session);
    server.addEndpoint("updatetracerecord", traceRecord, Access::Session);
}
