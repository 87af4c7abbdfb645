#include "fakeserver/FakeCustomerEndpoints.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

using Access = FakeServer::Access;

const QString kEvaluationProtocolKey = QStringLiteral("evaluprotocol");

QJsonObject leadJson(const FakeLead& lead) {
    return {
        {"cid", lead.id},
        {"sex", lead.sex},
        {"name", lead.name},
        {"alias", lead.alias},
        {"phone", lead.phone},
        {"marklevel", lead.markLevel},
        {"forecastlevel", lead.forecastLevel},
        {"tracestate", lead.traceState},
        {"handletime", lead.assignTime},
        {"specname", lead.specName},
        {"mobilelocation", lead.mobileLocation},
        {"isnewclient", lead.isNewClient ? 1 : 0},
        {"lasttracerecord", lead.lastTraceRecord},
    };
}

// Every record of `records` that belongs to the customer, as JSON.
template <class Record, class ToJson>
QJsonArray recordsOf(const QList<Record>& records, qint64 customerId, ToJson toJson) {
    QJsonArray found;
    for (const Record& record : records) {
        if (record.customerId == customerId)
            found.append(toJson(record));
    }
    return found;
}

QJsonObject detailJson(const FakeCustomer& customer, const FakeCustomerProfile& profile,
                       const FakeData& data) {
    return {
        {"cid", customer.id},
        {"sex", customer.sex},
        {"name", customer.name},
        {"alias", profile.alias},
        {"phone", customer.phone},
        {"marklevel", customer.markLevel},
        {"forecastlevel", profile.forecastLevel},
        {"tracestate", customer.traceState},
        {"mobilelocation", profile.mobileLocation},
        {"telphone", profile.telphone},
        {"qq", profile.qq},
        {"wechat", profile.wechat},
        {"budget", profile.budget},
        {"scarbuystate", profile.scarBuyState},
        {"haslicence", profile.hasLicence},
        {"scarfondtype", profile.scarFondType},
        {"drivingyearstate", profile.drivingYearState},
        {"orderdetail", recordsOf(data.orders, customer.id,
                                  [](const FakeOrder& o) {
                                      return QJsonObject{{"id", o.id},
                                                         {"time", o.time},
                                                         {"type", o.type},
                                                         {"specname", o.specName}};
                                  })},
        {"contactdetail", recordsOf(data.contacts, customer.id,
                                    [](const FakeContact& c) {
                                        return QJsonObject{{"id", c.id},
                                                           {"time", c.time},
                                                           {"type", c.type},
                                                           {"desc", c.desc},
                                                           {"sourcesalesname", c.sourceSalesName},
                                                           {"sourcesalesid", c.sourceSalesId},
                                                           {"targetsalesname", c.targetSalesName},
                                                           {"targetsalesid", c.targetSalesId}};
                                    })},
        {"clienttracedetail",
         recordsOf(data.traces, customer.id,
                   [](const FakeTrace& t) {
                       return QJsonObject{
                           {"id", t.id},          {"salesid", t.salesId},     {"salesname", t.salesName},
                           {"time", t.time},      {"marklevel", t.markLevel}, {"tracestate", t.traceState},
                           {"content", t.content}};
                   })},
        {"turnoverdetail", recordsOf(data.deals, customer.id,
                                     [](const FakeDeal& d) {
                                         return QJsonObject{{"id", d.id},
                                                            {"uploadtime", d.uploadTime},
                                                            {"specid", d.specId},
                                                            {"specname", d.specName},
                                                            {"salesid", d.salesId}};
                                     })},
    };
}

// The customer of salesperson `sid`, or nothing.
FakeCustomer* customerOf(FakeData& data, qint64 sid, qint64 cid) {
    FakeCustomer* customer = data.customerById(cid);
    return customer && customer->salesId == sid ? customer : nullptr;
}

FakeReply leads(const FakeRequest& request, FakeData& data) {
    QJsonArray found;
    for (const FakeLead& lead : data.leads) {
        if (lead.salesId == request.integerParam("sid"))
            found.append(leadJson(lead));
    }
    return FakeReply::list(found);
}

// A pending lead has its detail as a customer does; an unknown customer gets an empty list, as
// the API answers.
FakeReply detail(const FakeRequest& request, FakeData& data) {
    const auto customer = data.customerOrLeadOf(request.integerParam("sid"), request.integerParam("cid"));
    if (!customer) {
        return FakeReply::list({});
    }
    return FakeReply::list({detailJson(*customer, data.profileOf(customer->id), data)});
}

FakeReply saveProfile(const FakeRequest& request, FakeData& data) {
    FakeCustomer* customer = data.workedCustomerOf(request.integerParam("sid"), request.integerParam("cid"),
                                                   data.now());
    if (!customer) {
        return FakeReply::refuse(1, "客户不存在");
    }
    customer->name = request.param("customername");
    customer->sex = request.param("customersex").toInt();
    customer->phone = request.param("customerphone");
    FakeCustomerProfile& profile = data.profiles[customer->id];
    profile.telphone = request.param("telphone");
    profile.qq = request.param("qq");
    profile.wechat = request.param("wechat");
    profile.budget = request.param("budget").toDouble();
    profile.scarBuyState = request.param("scarbuystate").toInt();
    profile.hasLicence = request.param("haslicence").toInt();
    profile.scarFondType = request.param("scarfondtype").toInt();
    profile.drivingYearState = request.param("drivingyearstate").toInt();
    return FakeReply::ok(QJsonValue::Null, "保存成功");
}

FakeReply removeCustomer(const FakeRequest& request, FakeData& data) {
    const FakeCustomer* customer = customerOf(data, request.integerParam("sid"), request.integerParam("cid"));
    if (!customer) {
        return FakeReply::refuse(1, "客户不存在");
    }
    data.removeCustomer(customer->id, data.wallClockNow());
    return FakeReply::ok(QJsonValue::Null, "删除成功");
}

FakeReply forward(const FakeRequest& request, FakeData& data) {
    const qint64 sid = request.integerParam("sid");
    FakeCustomer* customer = customerOf(data, sid, request.integerParam("cid"));
    const FakeUser* from = data.userById(sid);
    const FakeUser* to = data.userById(request.integerParam("tosid"));
    if (!customer || !from || !to || to->dealerId != request.integerParam("did") ||
        from->dealerId != to->dealerId) {
        return FakeReply::refuse(1, "转发失败，客户或同事不存在");
    }
    // The book it left reports the customer as deleted; the one it joins as changed.
    const qint64 now = data.wallClockNow();
    data.removedCustomers.append({customer->id, from->id, now});
    customer->salesId = to->id;
    customer->updateTime = now;
    data.contacts.append({data.nextId(), customer->id, now, 7, QStringLiteral("转发客户"), from->id,
                          from->name, to->id, to->name});
    return FakeReply::ok(QJsonValue::Null, "转发成功");
}

FakeReply colleagues(const FakeRequest& request, FakeData& data) {
    QJsonArray rows;
    for (const FakeUser& user : data.colleaguesOf(request.integerParam("sid"))) {
        rows.append(QJsonObject{{"sid", user.id}, {"sname", user.name}, {"sex", user.sex}});
    }
    return FakeReply::page(rows, request.param("pageindex").toInt(), request.param("pagesize").toInt());
}

QJsonObject item(const QString& key, const QString& value) {
    return {{"dataKey", key}, {"dataValue", value}};
}

// The server's evaluation of a customer, the same every time for one customer: the wished cars
// ranked, with the customer's own choice among them, and a few plain rows (one incomplete).
FakeReply evaluation(const FakeRequest& request, FakeData& data) {
    const qint64 cid = request.integerParam("cid");
    if (!data.customerOrLeadOf(request.integerParam("sid"), cid) || data.makers.isEmpty()) {
        return FakeReply::list({});
    }
    QRandomGenerator random{quint32(cid)};
    const FakeMaker& maker = data.makers[random.bounded(int(data.makers.size()))];
    QJsonArray cars;
    qsizetype rank = 0;
    for (const FakeSeries& series : maker.series) {
        cars.append(QJsonArray{item("car_sri", series.name), item("car_sp", series.specs.first().name),
                               item("car_rk", QString::number(++rank))});
    }
    const QString ownRank = QString::number(1 + random.bounded(int(rank)));
    const QStringList budgets{"10万以下", "10-15万", "15-20万", "20-30万"};
    return FakeReply::list({
        QJsonObject{{"title", "购车预算"},
                    {"content", budgets[random.bounded(int(budgets.size()))]},
                    {"type", "1"},
                    {"basedata", QJsonArray()},
                    {"detaildata", QJsonArray()}},
        QJsonObject{{"title", "意向车型"},
                    {"content", maker.name},
                    {"type", 5},
                    {"basedata", QJsonArray{item("attn_rk", ownRank)}},
                    {"detaildata", cars}},
        QJsonObject{{"title", "关注重点"}, {"content", "油耗、后排空间"}, {"type", "2"}},
        QJsonObject{{"title", "竞品对比"}, {"content", ""}, {"type", "3"}},
    });
}

FakeReply appConf(const FakeRequest& request, FakeData& data) {
    const bool accepted = data.evaluationConsents.contains(request.integerParam("sid"));
    return FakeReply::list({QJsonObject{{"key", kEvaluationProtocolKey}, {"value", accepted ? "1" : "0"}}});
}

FakeReply setAppConf(const FakeRequest& request, FakeData& data) {
    for (const QJsonValue& pair : request.json["list"].toArray()) {
        if (pair["key"].toString() == kEvaluationProtocolKey && pair["value"].toString() == "1") {
            data.evaluationConsents.insert(request.integerParam("sid"));
            return FakeReply::ok(QJsonValue::Null, "设置成功");
        }
    }
    return FakeReply::refuse(1, "参数错误");
}

} // namespace

void FakeCustomerEndpoints::install(FakeServer& server) {
    server.addEndpoint("getuntreatedclientlist", leads, Access::Session);
    server.addEndpoint("getclientinfocps", detail, Access::Session);
    server.addEndpoint("updateorinsertclientinfo", saveProfile, Access::Session);
    server.addEndpoint("removeclient", removeCustomer, Access::Session);
    server.addEndpoint("forwardclient", forward, Access::Session);
    server.addEndpoint("getlist", colleagues, Access::Session);
    server.addEndpoint("getclientanalysedata", evaluation, Access::Session);
    server.addEndpoint("getappconf", appConf, Access::Session);
    server.addEndpoint("setappconf", setAppConf, Access::Session);
}
