#include "fakeserver/FakeDealEndpoints.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMap>

#include <algorithm>

namespace {

using Access = FakeServer::Access;

constexpr int kDealState = 2; // the follow-up state "成交"

FakePurchaseCode* codeNamed(FakeData& data, const QString& code) {
    for (FakePurchaseCode& purchase : data.purchaseCodes) {
        if (!code.isEmpty() && purchase.code.compare(code, Qt::CaseInsensitive) == 0)
            return &purchase;
    }
    return nullptr;
}

// Accepts a purchase code once.
FakeReply verifyCode(FakeData& data, const QString& code) {
    FakePurchaseCode* purchase = codeNamed(data, code);
    if (!purchase) {
        return FakeReply::refuse(1, "客户识别码错误");
    }
    if (purchase->verified) {
        return FakeReply::refuse(2, "该客户识别码已验证");
    }
    purchase->verified = true;
    return FakeReply::ok(QJsonValue::Null, "验证成功");
}

FakeReply resendCode(const FakeRequest& request, FakeData& data) {
    const QString phone = request.param("phone");
    for (const FakePurchaseCode& purchase : data.purchaseCodes) {
        if (purchase.phone == phone) {
            return FakeReply::ok(QJsonValue::Null, "客户识别码已发送至" + phone);
        }
    }
    return FakeReply::refuse(1, "该手机号没有客户识别码");
}

// A QR text carries the purchase code after its last "/" (or is the code itself).
FakeReply checkQrCode(const FakeRequest& request, FakeData& data) {
    return verifyCode(data, request.param("qrtext").section('/', -1));
}

FakeReply stores(const FakeRequest& request, FakeData& data) {
    const qint64 sid = request.integerParam("sid");
    const FakeUser* user = data.userById(sid);
    QList<qint64> ids = data.furtherStores.value(sid);
    if (user)
        ids.prepend(user->dealerId);
    QJsonArray found;
    for (qint64 id : ids) {
        if (const FakeDealer* dealer = data.dealerById(id)) {
            found.append(
                QJsonObject{{"dealerid", dealer->id}, {"name", dealer->name}, {"address", dealer->address}});
        }
    }
    return FakeReply::list(found);
}

QString dayText(qint64 milliseconds, const char* format) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds).toString(QString::fromLatin1(format));
}

// The salesperson's deals, the newest upload first; of deals uploaded at one time, the one
// recorded last.
QList<const FakeDeal*> dealsOf(const FakeData& data, qint64 sid) {
    QList<const FakeDeal*> found;
    for (auto deal = data.deals.crbegin(); deal != data.deals.crend(); ++deal) {
        if (deal->salesId == sid)
            found.append(&*deal);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const FakeDeal* a, const FakeDeal* b) { return a->uploadTime > b->uploadTime; });
    return found;
}

FakeReply dealHistory(const FakeRequest& request, FakeData& data) {
    const QList<const FakeDeal*> deals = dealsOf(data, request.integerParam("sid"));
    QJsonArray rows;
    for (const FakeDeal* deal : deals) {
        rows.append(QJsonObject{{"name", deal->customerName},
                                {"specname", deal->seriesName + " " + deal->specName},
                                {"money", deal->money},
                                {"dealtime", deal->dealDate},
                                {"uploadtime", dayText(deal->uploadTime, "yyyy-MM-dd HH:mm")},
                                {"totalcount", deals.size()}});
    }
    return FakeReply::page(rows, request.param("pageindex").toInt(), request.param("pagesize").toInt());
}

// One row per day with uploads, the latest day first.
FakeReply invoiceStatistics(const FakeRequest& request, FakeData& data) {
    QMap<QString, int> perDay;
    for (const FakeInvoice& invoice : data.invoices) {
        if (invoice.salesId == request.integerParam("sid"))
            ++perDay[dayText(invoice.uploadTime, "yyyy-MM-dd")];
    }
    QJsonArray rows;
    for (auto day = perDay.constEnd(); day != perDay.constBegin();) {
        --day;
        rows.append(QJsonObject{{"time", day.key()}, {"totalnum", day.value()}});
    }
    return FakeReply::page(rows, request.param("pageindex").toInt(), request.param("pagesize").toInt());
}

// The salesperson's customer, or else pending lead, with the phone number; a lead joins the book.
FakeCustomer* buyerOf(FakeData& data, qint64 sid, const QString& phone, qint64 now) {
    for (const FakeCustomer& customer : data.customers) {
        if (customer.salesId == sid && customer.phone == phone)
            return data.workedCustomerOf(sid, customer.id, now);
    }
    for (const FakeLead& lead : data.leads) {
        if (lead.salesId == sid && lead.phone == phone)
            return data.workedCustomerOf(sid, lead.id, now);
    }
    return nullptr;
}

// Creates a deal (id 0) or changes one of the salesperson's deals, named by its record's own id.
FakeReply saveDeal(const FakeRequest& request, FakeData& data) {
    const qint64 sid = request.integerParam("sid");
    const qint64 id = request.integerParam("id");
    FakeDeal* deal = nullptr;
    if (id == 0) {
        data.deals.append(FakeDeal());
        deal = &data.deals.last();
        deal->id = data.nextId();
        deal->salesId = sid;
    } else {
        for (FakeDeal& existing : data.deals) {
            if (existing.ownId() == id && existing.salesId == sid)
                deal = &existing;
        }
        if (!deal) {
            return FakeReply::refuse(1, "成交记录不存在");
        }
    }
    deal->customerPhone = request.param("customerphone");
    // The buyer has bought: the customer's state is a deal from now on, in the next download too.
    const qint64 now = data.now();
    if (FakeCustomer* buyer = buyerOf(data, sid, deal->customerPhone, now)) {
        deal->customerId = buyer->id;
        deal->customerName = buyer->name;
        buyer->traceState = kDealState;
        buyer->updateTime = now;
    }
    deal->vin = request.param("vin");
    deal->dealDate = request.param("dealtime");
    deal->brandId = request.integerParam("brandid");
    deal->brandName = request.param("brandname");
    deal->seriesId = request.integerParam("seriesid");
    deal->seriesName = request.param("seriesname");
    deal->specId = request.integerParam("specid");
    deal->specName = request.param("specname");
    deal->uploadTime = data.now();
    if (!request.param("filestream").isEmpty()) {
        deal->photoUrl = data.keepPicture(request, QStringLiteral("/bills/%1.jpg").arg(deal->id));
    }
    return FakeReply::ok(QJsonValue::Null, "上传成功");
}

FakeReply uploadInvoice(const FakeRequest& request, FakeData& data) {
    if (request.param("filestream").isEmpty()) {
        return FakeReply::refuse(1, "请上传发票照片");
    }
    data.invoices.append({data.nextId(), request.integerParam("sid"), request.integerParam("dealerid"),
                          request.param("vin"), request.param("clientcode"),
                          data.wallClockNow()});
    return FakeReply::ok(QJsonValue::Null, "上传成功");
}

// A deal's record, asked for by the id the customer's data lists it under; an unknown deal gets an
// empty list, as the API answers.
FakeReply dealInfo(const FakeRequest& request, FakeData& data) {
    for (const FakeDeal& deal : data.deals) {
        if (deal.id == request.integerParam("contactid") && deal.salesId == request.integerParam("sid")) {
            return FakeReply::list({QJsonObject{{"id", deal.ownId()},
                                                {"cid", deal.customerId},
                                                {"customerphone", deal.customerPhone},
                                                {"name", deal.customerName},
                                                {"vin", deal.vin},
                                                {"brandid", deal.brandId},
                                                {"brandname", deal.brandName},
                                                {"seriesid", deal.seriesId},
                                                {"seriesname", deal.seriesName},
                                                {"specid", deal.specId},
                                                {"specname", deal.specName},
                                                {"dealtime", deal.dealDate},
                                                {"photourl", deal.photoUrl}}});
        }
    }
    return FakeReply::list({});
}

} // namespace

void FakeDealEndpoints::install(FakeServer& server) {
    server.addEndpoint(
        "verifyclientcodecps",
        [](const FakeRequest& request, FakeData& data) { return verifyCode(data, request.param("code")); },
        Access::Session);
    server.addEndpoint("resendclientcodecps", resendCode, Access::Session);
    server.addEndpoint(
        "verifyclientcode",
        [](const FakeRequest& request, FakeData& data) { return verifyCode(data, request.param("code")); },
        Access::Session);
    server.addEndpoint("checkqrcode", checkQrCode, Access::Session);
    server.addEndpoint("getdealerslist", stores, Access::Session);
    server.addEndpoint("gettransactionhistory", dealHistory, Access::Session);
    server.addEndpoint("getinvoicestatisticsinfo", invoiceStatistics, Access::Session);
    server.addEndpoint("updateorinserttracerecord", saveDeal, Access::Session);
    server.addEndpoint("uploadbuycarinvoice", uploadInvoice, Access::Session);
    server.addEndpoint("getdealinfo", dealInfo, Access::Session);
}
