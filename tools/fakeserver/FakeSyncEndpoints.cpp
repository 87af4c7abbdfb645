#include "fakeserver/FakeSyncEndpoints.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <tuple>

namespace {

using Access = FakeServer::Access;

constexpr int kChanged = 1;
constexpr int kRemoved = 0;

// A change of the book: the customer (by position in the data) changed or removed at `time`.
struct CustomerChange {
    qint64 time = 0;
    int updateType = kChanged;
    qsizetype index = 0;
};

QJsonObject customerJson(const FakeCustomer& customer, const FakeCustomerProfile& profile) {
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
        {"specname", profile.specName},
        {"mobilelocation", profile.mobileLocation},
        {"lasttracerecord", customer.lastTraceRecord},
        {"lastupdatetime", customer.updateTime},
    };
}

// Oldest first; changes of the same time in a fixed order, so that pages never overlap.
bool isOlder(const CustomerChange& a, const CustomerChange& b) {
    return std::tie(a.time, a.updateType, a.index) < std::tie(b.time, b.updateType, b.index);
}

// Every change of the salesperson's book after `since`, in no order.
QList<CustomerChange> changesSince(const FakeData& data, qint64 salesId, qint64 since) {
    QList<CustomerChange> changes;
    changes.reserve(data.customers.size() + data.removedCustomers.size());
    for (qsizetype i = 0; i < data.customers.size(); ++i) {
        const FakeCustomer& customer = data.customers.at(i);
        if (customer.salesId == salesId && customer.updateTime > since) {
            changes.append({customer.updateTime, kChanged, i});
        }
    }
    for (qsizetype i = 0; i < data.removedCustomers.size(); ++i) {
        const FakeCustomerRemoval& removal = data.removedCustomers.at(i);
        if (removal.salesId == salesId && removal.removeTime > since) {
            changes.append({removal.removeTime, kRemoved, i});
        }
    }
    return changes;
}

// The changes at positions [first, first + size) of the oldest-first order, without sorting
// them all: a download asks for every page of a large book.
QList<CustomerChange> pageOf(QList<CustomerChange> changes, qsizetype first, qsizetype size) {
    if (first >= changes.size()) {
        return {};
    }
    const auto begin = changes.begin() + first;
    const auto end = changes.size() - first > size ? begin + size : changes.end();
    std::nth_element(changes.begin(), begin, changes.end(), isOlder);
    std::nth_element(begin, end - 1, changes.end(), isOlder);
    std::sort(begin, end, isOlder);
    return QList<CustomerChange>(begin, end);
}

// A page holds at most one group of changed and one of removed customers.
QJsonArray groupsOf(const FakeData& data, const QList<CustomerChange>& page) {
    QJsonArray changed;
    QJsonArray removed;
    for (const CustomerChange& change : page) {
        if (change.updateType == kChanged) {
            const FakeCustomer& customer = data.customers.at(change.index);
            changed.append(customerJson(customer, data.profiles.value(customer.id)));
        } else {
            removed.append(QJsonObject{{"cid", data.removedCustomers.at(change.index).id}});
        }
    }
    QJsonArray groups;
    if (!changed.isEmpty())
        groups.append(QJsonObject{{"updatetype", kChanged}, {"data", changed}});
    if (!removed.isEmpty())
        groups.append(QJsonObject{{"updatetype", kRemoved}, {"data", removed}});
    return groups;
}

// The newest time of `page`; `since` for an empty one.
qint64 newestOf(const QList<CustomerChange>& page, qint64 since) {
    return page.isEmpty() ? since : std::max_element(page.begin(), page.end(), isOlder)->time;
}

// Each page carries the time of its newest change. Pages run oldest first, so the last page's
// time is that of the newest change of all, and the next download asks for what came after it;
// an earlier page's time is older, which tells whether a download stored the right one.
FakeReply customerChanges(const FakeRequest& request, FakeData& data) {
    if (!data.customerPages.isEmpty()) { // hand-made pages, as a test set them
        const qsizetype pageIndex = request.param("pageindex").toLongLong();
        return FakeReply::ok(pageIndex >= 1 && pageIndex <= data.customerPages.size()
                                 ? data.customerPages.at(pageIndex - 1)
                                 : QJsonObject{{"list", QJsonArray()}});
    }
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
    const QList<CustomerChange> page = pageOf(changes, (pageIndex - 1) * pageSize, pageSize);
    return FakeReply::ok(QJsonObject{
        {"rowcount", changes.size()},
        {"pagecount", pageCount},
        {"pageindex", pageIndex},
        {"lastupdatetime", newestOf(page, since)},
        {"list", groupsOf(data, page)},
    });
}

// The customer the request is about; a pending lead joins the book.
FakeCustomer* customerOf(const FakeRequest& request, FakeData& data, qint64 now) {
    return data.workedCustomerOf(request.integerParam("sid"), request.integerParam("cid"), now);
}

// The time of the device's record an upload came from, by the device's clock: the upload says
// how many whole seconds before signing the record was made.
qint64 deviceRecordTimeMs(const FakeRequest& request) {
    return (request.signedAt().value_or(0) - request.param("interval").toLongLong()) * 1000;
}

// The same by the device's running clock.
qint64 deviceRunningTimeMs(const FakeRequest& request) {
    return (request.receivedRunningMs / 1000 - request.param("interval").toLongLong()) * 1000;
}

FakeReply contactReport(const FakeRequest& request, FakeData& data) {
    const int contactType = request.param("contacttype").toInt();
    if (contactType != 1 && contactType != 2) {
        return FakeReply::refuse(2, "参数错误");
    }
    const qint64 now = data.now();
    FakeCustomer* customer = customerOf(request, data, now);
    if (!customer) {
        return FakeReply::refuse(3, "客户不存在");
    }
    customer->lastContactTime = now - request.param("interval").toLongLong() * 1000;
    customer->updateTime = now;
    // The contact joins the customer's timeline, made by their salesperson.
    const FakeUser* sales = data.userById(customer->salesId);
    data.contacts.append({data.nextId(), customer->id, customer->lastContactTime, contactType, QString(),
                          customer->salesId, sales ? sales->name : QString(), 0, QString(),
                          deviceRecordTimeMs(request), deviceRunningTimeMs(request)});
    return FakeReply::ok(QJsonValue::Null, "回传成功");
}

FakeReply traceRecord(const FakeRequest& request, FakeData& data) {
    const qint64 now = data.now();
    FakeCustomer* customer = customerOf(request, data, now);
    if (!customer) {
        return FakeReply::refuse(3, "客户不存在");
    }
    const qint64 traceId = request.param("traceid").toLongLong();
    customer->markLevel = request.param("marklevel").toInt();
    customer->traceState = request.param("tracestate").toInt();
    customer->updateTime = now;
    // A note with an id changes that note; any other is a new one, written `interval` ago.
    auto stored = std::find_if(data.traces.begin(), data.traces.end(),
                               [&](const FakeTrace& trace) { return traceId > 0 && trace.id == traceId; });
    if (stored == data.traces.end()) {
        const FakeUser* sales = data.userById(customer->salesId);
        data.traces.append({data.nextId(), customer->id, customer->salesId, sales ? sales->name : QString(),
                            now - request.param("interval").toLongLong() * 1000, 0, 1, QString(),
                            deviceRecordTimeMs(request)});
        stored = data.traces.end() - 1;
    }
    stored->markLevel = customer->markLevel;
    stored->traceState = customer->traceState;
    stored->content = request.param("content");
    customer->lastTraceRecord = stored->content;
    return FakeReply::list({QJsonObject{{"Id", stored->id}}});
}

} // namespace

void FakeSyncEndpoints::install(FakeServer& server) {
    server.addEndpoint("getclientsbyincrementalupdate", customerChanges, Access::Session);
    server.addEndpoint("handleorder", contactReport, Access::Session);
    server.addEndpoint("updatetracerecord", traceRecord, Access::Session);
}
