/*
 * Runs the app's requests against a fake server and checks both directions: the parameters that
 * travel and the values the reply is mapped into. A table holds one case per request, with a
 * function that makes the call and reports into an Outcome, the expected traffic, a sample reply
 * and the expected result as text. The fixture's run makes the call, while its server and its
 * carried list record what was sent, so both are cleared before each case. The first test also
 * refuses and drops each request. The second closes the connection after the server has acted and
 * checks that nothing is sent twice.
 */
#include "RequestsFixture.h"

#include "data/json/JsonCodec.h"
#include "data/net/UserInfo.h"
#include "data/net/AppInfo.h"
#include "util/DeviceInfo.h"

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so a typing slip in a case shows up as missing parameters or values.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Empty parts keep their separator. An empty text between two others therefore shows as two
// spaces, and the expected texts below rely on it.
QString joined(const QStringList& parts) {
    return parts.join(' ');
}
QString number(qint64 value) {
    return QString::number(value);
}
// A dash marks an absent value, which keeps it apart from a 0 that was really sent.
QString optional(const std::optional<qint64>& value) {
    return value ? number(*value) : QStringLiteral("-");
}

// Turns a list of records into one text so that a whole mapping can be compared at once. An empty
// list gives an empty text, and a record that the mapping skipped leaves no gap.
template <class T, class Describe> QString listed(const QList<T>& records, Describe describe) {
    QStringList parts;
    for (const T& record : records)
        parts.append(describe(record));
    return parts.join(" / ");
}

// Goes through the entity's own display methods where it has them, so a case checks the wording
// and the converted time as well as the raw mapping.
QString describeLead(const PendingMessageEntity& lead) {
    return joined({number(lead.cid), lead.showName(), lead.showLevel(), lead.tracestate,
                   number(lead.handletime()), lead.firstletter()});
}

QString describeDetail(const CustomerDetailEntity& c) {
    // For an empty list value(0) returns a default record, so a reply without one of these parts
    // gives blank fields here and not a crash. The references are bound to returned copies, which
    // C++ keeps alive until the function ends.
    const OrderDetailEntity& order = c.orderdetails.value(0);
    const ContactDetailEntity& contact = c.contactdetails.value(0);
    const TraceDetailEntity& trace = c.clienttracedetails.value(0);
    const DealEntity& deal = c.turnoverdetails.value(0);
    return joined({number(c.cid), c.deatailShowName(), c.marklevel, c.showforecastlevel(), c.tracestate,
                   c.showmobilelocation(), QString::number(c.budget.value_or(-1)), optional(c.scarbuystate),
                   "order:" + number(order.time) + "," + order.timeHHmm + "," + optional(order.type),
                   "contact:" + number(contact.time) + "," + contact.srcSalesName + ">" +
                       contact.desSalesName + "," + optional(contact.desSalesID),
                   "trace:" + number(trace.ID) + "," + number(trace.time) + "," + trace.timeHHmm() + "," +
                       trace.marklevel + "," + trace.tracestate + "," + trace.name,
                   "deal:" + number(deal.time) + "," + deal.specName + "," + optional(deal.salesID)});
}

QString describeAnalyse(const MAnalyseData& analyse) {
    return listed(analyse.analyseDatas, [](const MClientAnalyseData& row) {
        QStringList cars;
        // The detail data is a list of lists, one inner list per car. Items within a car are
        // joined by a slash and the cars by a semicolon, so an item placed under the wrong car
        // changes the text.
        for (const auto& car : row.detailDatas) {
            cars.append(listed(
                car, [](const MClientAnalyseDataBaseDatasItem& i) { return i.dataKey + "=" + i.dataVal; }));
        }
        return joined(
            {row.title, row.content, row.type,
             listed(row.baseDatas, [](const MClientAnalyseDataBaseDatasItem& i) { return i.dataVal; }),
             "[" + cars.join("; ") + "]"});
    });
}

QString describeDeal(const DealSuccessData& d) {
    // The sample gives brand, series and spec the different ids 1, 101 and 1011, so two fields
    // mapped into each other's place would show.
    return joined({number(d.ID), number(d.cid), d.phonenumber, d.name, d.vin, number(d.brandid), d.brandname,
                   number(d.seriesid), d.seriesname, number(d.specid), d.specname, d.dealtime, d.photourl});
}

QString describeNotice(const SystemNoticeDataEntity& n) {
    // The url field is filled from the reply's content entry, so the expected texts end in the
    // notice's body.
    return joined({number(n.aid), n.title, optional(n.time), n.url});
}

// Appends the paging numbers in the order rows, pages, index. Callers whose callback has no row
// count pass 0 for it.
QString counts(qint64 rowCount, qint64 pageCount, qint64 pageIndex) {
    return QStringLiteral(" | %1 %2 %3").arg(rowCount).arg(pageCount).arg(pageIndex);
}

// One request: how the app calls it, what must travel, a sample reply and what it maps into.
struct RequestCase {
    const char* name;
    // Makes the call and hands its result to the Outcome as text, with o.failed() as the failure
    // callback. Each run gets an Outcome of its own, so the same function can be sent again under
    // a fault.
    std::function<void(Outcome&)> send;
    QString method;
    QString path;
    QString client;
    // Compared with the timeout recorded for the request, not waited for.
    int timeoutSeconds;
    QJsonObject sent; // besides "_appid" and "userToken"
    FakeReply sample;
    // The text that the success callback must produce from the sample.
    QString mapped;
};

// Used both in the calls and in the expected parameters, so the two sides cannot drift apart.
const QString kCode = QStringLiteral("ZX3K9P2M7Q");
// Contains slashes and equals signs, which have to reach the server unchanged in the JSON body.
const QString kPhoto = QStringLiteral("/9j/4AAQSkZJRg==");

QList<RequestCase> requestCases() {
    // Read from the running app rather than written out, so the cases stay right when the version
    // number changes.
    const QString version = AppInfo::AppVersion();
    return {
        {"pending leads",
         [](Outcome& o) {
             // The call names no salesperson, yet sid 1001 must travel, so the request layer adds
             // it. Of the four entries in the reply the null and the one whose cid is a list are
             // skipped. A cid sent as the text "12" still counts as a number. Times in
             // milliseconds become whole seconds, cut toward zero: 1433124000999 gives 1433124000
             // and -1999 gives -1. An alias is shown in place of the name unless it is empty.
             RKSHttpRequest::getToDoListSuccess(
                 [&o](const QList<PendingMessageEntity>& leads) { o.succeed(listed(leads, describeLead)); },
                 o.failed());
         },
         "GET", "getuntreatedclientlist", "APPClient", 120, json(R"({"sid": 1001})"),
         FakeReply::ok(json(R"({"list": [
             {"cid": 11, "sex": 2, "name": "李娜", "alias": "", "phone": "13700000011", "marklevel": 7,
              "forecastlevel": "3", "tracestate": 1, "handletime": 1433124000999, "isnewclient": 1},
             null, {"cid": [1]},
             {"cid": "12", "name": "王五", "alias": "老王", "marklevel": 0, "tracestate": "4", "handletime": -1999}]})")),
         "11 李娜 B级 跟进中 1433124000 L / 12 老王 #级 到店 -1 L"},
        {"customer detail",
         [](Outcome& o) {
             // The reply is a list holding one customer, from which a single record is mapped.
             // Milliseconds are cut and not rounded, so 1433124059999 ends in 059. The clock text
             // 10:00 for 1433124000 is the time eight hours ahead of UTC. Here the alias is shown
             // with the name in brackets, and an empty location reads as unknown.
             RKSHttpRequest::getDetailWithSid(
                 1001, 7, [&o](const CustomerDetailEntity& c) { o.succeed(describeDetail(c)); }, o.failed());
         },
         "GET", "getclientinfocps", "APPClient", 120, json(R"({"sid": 1001, "cid": 7})"),
         FakeReply::list(
             {json(R"({"cid": 7, "sex": 1, "name": "张三", "alias": "老张", "phone": "13800000007",
             "marklevel": 1, "forecastlevel": "3", "tracestate": 4, "mobilelocation": "", "budget": 12.5,
             "scarbuystate": "2",
             "orderdetail": [{"id": 1, "time": 1433124000999, "type": 2, "specname": "星驰岚途"}],
             "contactdetail": [{"id": 2, "time": 1433124059999, "type": 6, "sourcesalesname": "周建国",
                                "sourcesalesid": 9001, "targetsalesname": "王晓明", "targetsalesid": "1001"}],
             "clienttracedetail": [{"id": 3, "salesid": 1001, "salesname": "王晓明", "time": 1433127600500,
                                    "marklevel": "2", "tracestate": 1, "content": "回访"}],
             "turnoverdetail": [{"id": 4, "uploadtime": 1433131200000, "specid": 9, "specname": "云栖", "salesid": 1001}]})")}),
         "7 老张(张三) H级 B级 到店 未知 12.5 2 order:1433124000,10:00,2 "
         "contact:1433124059,周建国>王晓明,1001 "
         "trace:3,1433127600,11:00,A级,跟进中,王晓明 deal:1433131200,云栖,1001"},
        {"profile save",
         [](Outcome& o) {
             CustomerDetailEntity c;
             c.cid = 7;
             c.name = "张三";
             c.sex = 1;
             c.phone = "13800000007";
             c.telphone = "010-62000000";
             // An empty text is left out of the request, so no qq entry is expected. The 0 given
             // to scarfondtype below does travel, because a zero is a value and not an absence.
             c.qq = "";
             c.wechat = "zhang_san";
             c.budget = 12.5;
             c.scarbuystate = 1;
             c.haslicence = 2;
             c.scarfondtype = 0;
             c.drivingyearstate = 3;
             RKSHttpRequest::postCustomerInfoWithSid(
                 1001, c, [&o](const QString& m) { o.succeed(m); }, o.failed());
         },
         "POST", "updateorinsertclientinfo", "PushClient", 15,
         json(
             R"({"sid": 1001, "cid": 7, "customername": "张三", "customersex": 1, "customerphone": "13800000007",
                  "scarbuystate": 1, "haslicence": 2, "scarfondtype": 0, "drivingyearstate": 3, "budget": 12.5,
                  "telphone": "010-62000000", "wechat": "zhang_san"})"),
         FakeReply::ok(QJsonValue::Null, "保存成功"), "保存成功"},
        {"remove customer",
         [](Outcome& o) {
             // The reply carries no result, just a message, and that message is what the caller
             // receives.
             RKSHttpRequest::postRemoveClientWithSid(
                 1001, 7, [&o](const QString& m) { o.succeed(m); }, o.failed());
         },
         "POST", "removeclient", "PushClient", 15, json(R"({"sid": 1001, "cid": 7})"),
         FakeReply::ok(QJsonValue::Null, "删除成功"), "删除成功"},
        {"forward customer",
         [](Outcome& o) {
             // Four different numbers, so arguments passed in the wrong order would land under the
             // wrong names.
             RKSHttpRequest::postForwardWithDid(
                 88, 1001, 2002, 7, [&o](const QString& m) { o.succeed(m); }, o.failed());
         },
         "POST", "forwardclient", "PushClient", 15,
         json(R"({"did": 88, "sid": 1001, "tosid": 2002, "cid": 7})"),
         FakeReply::ok(QJsonValue::Null, "转发成功"), "转发成功"},
        {"colleagues",
         [](Outcome& o) {
             RKSHttpRequest::getSalesListWithSid(
                 1001, 0, 1, 1000,
                 [&o](const QList<SalesData>& sales, qint64 pageCount, qint64 pageIndex) {
                     // The callback gives a page count and index but no rows, hence the leading 0
                     // in the expected counts. A name that starts with a digit keeps it in the
                     // spelled-out form and as its first letter: 1号 gives 1hao and 1.
                     o.succeed(listed(sales,
                                      [](const SalesData& s) {
                                          return joined({number(s.sid), s.sname, number(s.sex),
                                                         s.nameFullPY(), s.firstletter()});
                                      }) +
                               counts(0, pageCount, pageIndex));
                 },
                 o.failed());
         },
         "GET", "getlist", "APPClient", 15,
         json(R"({"sid": 1001, "scope": 0, "pageindex": 1, "pagesize": 1000})"),
         FakeReply::ok(json(R"({"pagecount": 2, "pageindex": "1", "list": [
             {"sid": 2002, "sname": "赵敏", "sex": 2}, {"sid": "2003", "sname": "1号", "sex": "1"}]})")),
         "2002 赵敏 2 zhaomin Z / 2003 1号 1 1hao 1 | 0 2 1"},
        {"customer evaluation",
         [](Outcome& o) {
             // The third argument, 88, is not among the parameters expected to travel. The first
             // row has neither base nor detail data, which leaves two spaces and empty brackets.
             // Numbers among the values are mapped to text, so type 5 and the value 2 read the
             // same as if they had been sent quoted.
             RKSHttpRequest::getClientAnalyseDataWithsId(
                 1001, 7, 88, [&o](const MAnalyseData& a) { o.succeed(describeAnalyse(a)); }, o.failed());
         },
         "GET", "getclientanalysedata", "APPClient", 15, json(R"({"sid": 1001, "cid": 7})"),
         FakeReply::list({json(R"({"title": "购车预算", "content": "15-20万", "type": "1"})"),
                          json(R"({"title": "意向车型", "content": "星驰", "type": 5,
                                   "basedata": [{"dataKey": "attn_rk", "dataValue": 2}],
                                   "detaildata": [[{"dataKey": "car_sri", "dataValue": "岚途"}, {"dataKey": "car_rk", "dataValue": "1"}],
                                                  [{"dataKey": "car_sri", "dataValue": "云栖"}]]})")}),
         "购车预算 15-20万 1  [] / 意向车型 星驰 5 2 [car_sri=岚途 / car_rk=1; car_sri=云栖]"},
        {"deal detail",
         [](Outcome& o) {
             // The id passed in travels as contactid, and the request layer adds the sid.
             RKSHttpRequest::getDealSuccessDetailWithID(
                 55, [&o](const DealSuccessData& d) { o.succeed(describeDeal(d)); }, o.failed());
         },
         "GET", "getdealinfo", "APPClient", 15, json(R"({"sid": 1001, "contactid": 55})"),
         FakeReply::list({json(R"({"id": 55, "cid": "7", "customerphone": "13800000007", "name": "张三",
             "vin": "LSVAB12C3D4E56789", "brandid": 1, "brandname": "星驰汽车", "seriesid": 101, "seriesname": "星驰岚途",
             "specid": 1011, "specname": "2015款", "dealtime": "2015-06-01", "photourl": "http://127.0.0.1/b.jpg"})")}),
         "55 7 13800000007 张三 LSVAB12C3D4E56789 1 星驰汽车 101 星驰岚途 1011 2015款 2015-06-01 "
         "http://127.0.0.1/b.jpg"},
        {"evaluation terms flag",
         [](Outcome& o) {
             // The call takes callbacks alone, so all five parameters come from the request layer.
             // The value 1 arrives as a number and is mapped to the text "1".
             RKSHttpRequest::getAppConf(
                 [&o](const QList<ForcastLevelAgreementData>& pairs) {
                     o.succeed(listed(
                         pairs, [](const ForcastLevelAgreementData& p) { return p.key + "=" + p.value; }));
                 },
                 o.failed());
         },
         "GET", "getappconf", "APPClient", 15,
         QJsonObject{{"sid", 1001},
                     {"apptype", "rks"},
                     {"appversion", version},
                     {"devicetype", "ios"},
                     {"key", "evaluprotocol"}},
         FakeReply::list({json(R"({"key": "evaluprotocol", "value": 1})")}), "evaluprotocol=1"},
        {"accept evaluation terms",
         [](Outcome& o) { RKSHttpRequest::setAppConf([&o](const QString& m) { o.succeed(m); }, o.failed()); },
         "POST", "setappconf", "PushClient", 15,
         QJsonObject{{"sid", 1001},
                     {"apptype", "rks"},
                     {"appversion", version},
                     {"devicetype", "ios"},
                     {"list", QJsonArray{QJsonObject{{"key", "evaluprotocol"}, {"value", "1"}}}}},
         FakeReply::ok(QJsonValue::Null, "设置成功"), "设置成功"},
        {"purchase code at a store",
         [](Outcome& o) {
             // The success callback receives the return code along with the message, so the
             // expected text starts with 0.
             RKSHttpRequest::verifyCodeForBuyingCarWithSid(
                 1001, kCode, 88, [&o](qint64 code, const QString& m) { o.succeed(number(code) + " " + m); },
                 o.failed());
         },
         "GET", "verifyclientcodecps", "APPClient", 15,
         QJsonObject{{"sid", 1001}, {"code", kCode}, {"dealerid", 88}},
         FakeReply::ok(QJsonValue::Null, "验证成功"), "0 验证成功"},
        {"purchase code sent again",
         [](Outcome& o) {
             // The phone comes before the sid here, unlike the neighbouring calls that take the
             // sid first.
             RKSHttpRequest::getUserCodeByPhone(
                 "13912345678", 1001,
                 [&o](qint64 code, const QString& m) { o.succeed(number(code) + " " + m); }, o.failed());
         },
         "GET", "resendclientcodecps", "APPClient", 15, json(R"({"sid": 1001, "phone": "13912345678"})"),
         FakeReply::ok(QJsonValue::Null, "已发送"), "0 已发送"},
        {"purchase code from a QR code",
         [](Outcome& o) {
             // Goes to a different path from the check at a store, and sends no dealer id.
             RKSHttpRequest::getUserCodeWithSid(
                 1001, kCode, [&o](qint64 code, const QString& m) { o.succeed(number(code) + " " + m); },
                 o.failed());
         },
         "GET", "verifyclientcode", "APPClient", 15, QJsonObject{{"sid", 1001}, {"code", kCode}},
         FakeReply::ok(QJsonValue::Null, "验证成功"), "0 验证成功"},
        {"QR text check",
         [](Outcome& o) {
             // This request names the salesperson userId and the store did, where others use sid
             // and dealerid. The names have to match the server's exactly.
             RKSHttpRequest::getTwoDemensionalCodeWithSid(
                 1001, 88, "https://qr.example/" + kCode,
                 [&o](qint64 code, const QString& m) { o.succeed(number(code) + " " + m); }, o.failed());
         },
         "GET", "checkqrcode", "APPClient", 15,
         QJsonObject{{"userId", 1001}, {"did", 88}, {"qrtext", "https://qr.example/" + kCode}},
         FakeReply::ok(QJsonValue::Null, "验证成功"), "0 验证成功"},
        {"stores",
         [](Outcome& o) {
             RKSHttpRequest::getCompanyListWithSid(
                 1001,
                 [&o](const QList<DianPuSimpleEntity>& stores) {
                     // The reply's dealer id is the text "88" and still maps to a number. The
                     // address is sent too but is not part of what this case compares.
                     o.succeed(listed(stores, [](const DianPuSimpleEntity& s) {
                         return number(s.dealerID) + " " + s.dealerName;
                     }));
                 },
                 o.failed());
         },
         "GET", "getdealerslist", "APPClient", 15, json(R"({"sid": 1001})"),
         FakeReply::list({json(R"({"dealerid": "88", "name": "星河", "address": "望京"})")}), "88 星河"},
        {"deal history",
         [](Outcome& o) {
             // The page size is passed before the page index, so 15 and 2 must travel as pagesize
             // 15 and pageindex 2. Swapping them would still compile, since both are plain
             // numbers.
             RKSHttpRequest::getDealHistoryWithSid(
                 1001, 15, 2,
                 [&o](const QList<DealHistoryEntity>& deals, qint64 rows, qint64 pages, qint64 index) {
                     o.succeed(listed(deals,
                                      [](const DealHistoryEntity& d) {
                                          // Money arrives as a number and becomes text, while the
                                          // total arrives as text and becomes a number. The
                                          // mapping has to accept either form.
                                          return joined({d.name, d.specname, d.money, d.dealtime,
                                                         d.uploadtime, number(d.totalcount)});
                                      }) +
                               counts(rows, pages, index));
                 },
                 o.failed());
         },
         "GET", "gettransactionhistory", "APPClient", 15,
         json(R"({"sid": 1001, "pageindex": 2, "pagesize": 15})"),
         FakeReply::ok(json(R"({"rowcount": 16, "pagecount": 2, "pageindex": 2, "list": [{"name": "张三",
             "specname": "岚途", "money": 120000, "dealtime": "2015-06-01", "uploadtime": "2015-06-02 10:00",
             "totalcount": "16"}]})")),
         "张三 岚途 120000 2015-06-01 2015-06-02 10:00 16 | 16 2 2"},
        {"invoice history",
         [](Outcome& o) {
             // As in the deal history, the page size comes first. This reply has no paging entries
             // at all, and the three counts then read 0 rather than making the request fail.
             RKSHttpRequest::getFaPiaoListWithSid(
                 1001, 10, 1,
                 [&o](const QList<FaPiaoSimpleEntity>& days, qint64 rows, qint64 pages, qint64 index) {
                     o.succeed(listed(days,
                                      [](const FaPiaoSimpleEntity& d) {
                                          return d.time + " " + number(d.totalnum);
                                      }) +
                               counts(rows, pages, index));
                 },
                 o.failed());
         },
         "GET", "getinvoicestatisticsinfo", "APPClient", 15,
         json(R"({"sid": 1001, "pageindex": 1, "pagesize": 10})"),
         FakeReply::ok(json(
             R"({"list": [{"time": "2015-06-02", "totalnum": 3}, {"time": "2015-06-01", "totalnum": "1"}]})")),
         "2015-06-02 3 / 2015-06-01 1 | 0 0 0"},
        {"deal upload",
         [](Outcome& o) {
             // The photo makes this a long upload, so it is given 600 seconds where the other POST
             // cases here have 15. The same figure also travels as a TIMEOUT entry, and the
             // expected parameters must include it.
             RKSHttpRequest::postClinchDealWithSid(
                 1001, 55, 4, "13800000007", "LSVAB12C3D4E56789", kPhoto, "2015-06-01", 1, "星驰汽车", 101,
                 "星驰岚途", 1011, "2015款", [&o](const QString& m) { o.succeed(m); }, o.failed());
         },
         "POST", "updateorinserttracerecord", "PushClient", 600,
         QJsonObject{{"sid", 1001},
                     {"id", 55},
                     {"traceid", 4},
                     {"customerphone", "13800000007"},
                     {"vin", "LSVAB12C3D4E56789"},
                     {"filestream", kPhoto},
                     {"dealtime", "2015-06-01"},
                     {"brandid", 1},
                     {"brandname", "星驰汽车"},
                     {"seriesid", 101},
                     {"seriesname", "星驰岚途"},
                     {"specid", 1011},
                     {"specname", "2015款"},
                     {"TIMEOUT", 600}},
         FakeReply::ok(QJsonValue::Null, "上传成功"), "上传成功"},
        {"invoice upload",
         [](Outcome& o) {
             // The purchase code travels as clientcode here, not as code.
             RKSHttpRequest::postFaPiaoWithSid(
                 1001, 88, "LSVAB12C3D4E56789", kCode, kPhoto, [&o](const QString& m) { o.succeed(m); },
                 o.failed());
         },
         "POST", "uploadbuycarinvoice", "PushClient", 15,
         QJsonObject{{"sid", 1001},
                     {"dealerid", 88},
                     {"vin", "LSVAB12C3D4E56789"},
                     {"clientcode", kCode},
                     {"filestream", kPhoto}},
         FakeReply::ok(QJsonValue::Null, "上传成功"), "上传成功"},
        {"car makers",
         [](Outcome& o) {
             RKSHttpRequest::getSeriesListSuccess(
                 [&o](const SeriesData& makers) {
                     o.succeed(listed(makers.fctEntityList, [](const FctEntity& m) {
                         // The series list is optional: a maker whose reply has no serieslist
                         // reads as none, while one with an empty list would read as empty
                         // brackets. The second maker in the sample covers the absent case.
                         const QString series = m.seriesEntityList
                                                    ? listed(*m.seriesEntityList,
                                                             [](const SeriesEntity& s) {
                                                                 return number(s.seriesID) + ":" + s.name;
                                                             })
                                                    : QStringLiteral("none");
                         return number(m.fctID) + " " + m.fctName + " [" + series + "]";
                     }));
                 },
                 o.failed());
         },
         "GET", "getbrandandseries", "APPClient", 15, json(R"({"sid": 1001})"),
         FakeReply::list({json(R"({"id": 1, "name": "星驰汽车", "serieslist": [{"id": 101, "name": "星驰岚途"},
                                                                           {"id": "102", "name": "星驰云栖"}]})"),
                          json(R"({"id": 2, "name": "岳川汽车"})")}),
         "1 星驰汽车 [101:星驰岚途 / 102:星驰云栖] / 2 岳川汽车 [none]"},
        {"car specs",
         [](Outcome& o) {
             // Only the series id is passed in, and the sid is added on the way.
             RKSHttpRequest::getSpecList(
                 101,
                 [&o](const SpecData& specs) {
                     o.succeed(listed(specs.specEntityList, [](const SpecEntiy& s) {
                         return number(s.specID) + ":" + s.specName;
                     }));
                 },
                 o.failed());
         },
         "GET", "getspecmodels", "APPClient", 15, json(R"({"sid": 1001, "seriesid": 101})"),
         FakeReply::list({json(R"({"id": 1011, "name": "2015款 1.6L"})")}), "1011:2015款 1.6L"},
        {"template save",
         [](Outcome& o) {
             // The arguments are content, template id, type and user, and the source entry is
             // added by the request layer. When the reply lists several ids the last one is
             // reported, so 5 and "6" give 6.
             RKSHttpRequest::editTempleWithContent(
                 "周末试驾", 0, 2, 1001, [&o](qint64 id) { o.succeed(number(id)); }, o.failed());
         },
         "POST", "AddTemplate", "PushClient", 15,
         json(R"({"userid": 1001, "type": 2, "templateid": 0, "content": "周末试驾", "source": "ios"})"),
         FakeReply::list({json(R"({"id": 5})"), json(R"({"id": "6"})")}), "6"},
        {"template delete",
         [](Outcome& o) {
             // This callback receives the response object itself. Its return code is optional and
             // would read as a dash if the reply had none.
             RKSHttpRequest::deleteTempleWithId(
                 6, 2, 1001,
                 [&o](const MResponseObj& r) { o.succeed(optional(r.returnCode) + " " + r.message); },
                 o.failed());
         },
         "POST", "DeleteTemplate", "PushClient", 15,
         json(R"({"userid": 1001, "type": 2, "templateid": 6, "source": "ios"})"),
         FakeReply::ok(QJsonValue::Null, "删除成功"), "0 删除成功"},
        {"password change",
         [](Outcome& o) {
             // The expected values are built with the app's own digest function, so the case
             // checks that the digests travel under the right names in place of the typed texts.
             RKSHttpRequest::changePasswordeWithSid(
                 1001, "old-pass", "new-pass", [&o](const QString& m) { o.succeed(m); }, o.failed());
         },
         "GET", "changepasswordext", "APPClient", 15,
         QJsonObject{{"sid", 1001},
                     {"password", RKSHttpRequest::passwordDigest("old-pass")},
                     {"newpassword", RKSHttpRequest::passwordDigest("new-pass")}},
         FakeReply::ok(QJsonValue::Null, "密码修改成功"), "密码修改成功"},
        {"notice",
         [](Outcome& o) {
             RKSHttpRequest::getSystemNoticeDetailWithSid(
                 1001, 3,
                 [&o](const std::optional<SystemNoticeDataEntity>& n) {
                     // The notice is optional, and a success without one would read as none. Its
                     // time stays in milliseconds, unlike the times of leads and customers, so
                     // 1433124000999 comes through uncut.
                     o.succeed(n ? describeNotice(*n) : "none");
                 },
                 o.failed());
         },
         "GET", "getnoticebyid", "APPClient", 15, json(R"({"sid": 1001, "aid": 3})"),
         FakeReply::list(
             {json(R"({"aid": 3, "title": "通知", "dates": 1433124000999, "content": "<p>正文</p>"})")}),
         "3 通知 1433124000999 <p>正文</p>"},
        {"notice page",
         [](Outcome& o) {
             // The last notice id is negative here and must travel as it is, sign included.
             RKSHttpRequest::getSystemNoticeWithSid(
                 1001, -1,
                 [&o](const QList<SystemNoticeDataEntity>& notices) {
                     // Covers notices with parts missing. The first has no date, which reads as a
                     // dash, and an empty body, which leaves a trailing space. The second has no
                     // title, which leaves two spaces, and both its id and its date arrive as
                     // text.
                     o.succeed(listed(notices, describeNotice));
                 },
                 o.failed());
         },
         "GET", "getnoticelistforpage", "APPClient", 15, json(R"({"lastnoticeid": -1, "sid": 1001})"),
         FakeReply::list({json(R"({"aid": 4, "title": "新", "content": ""})"),
                          json(R"({"aid": "3", "dates": "1433124000999"})")}),
         "4 新 -  / 3  1433124000999 "},
        {"newer notice check",
         [](Outcome& o) {
             // The last notice id is passed before the sid. There is nothing to map, and the
             // answer lies in the code and message.
             RKSHttpRequest::getSystemNoticeIsUpdatWithLastID(
                 5, 1001, [&o](qint64 code, const QString& m) { o.succeed(number(code) + " " + m); },
                 o.failed());
         },
         "GET", "getnoticelastidisnew", "APPClient", 15, json(R"({"lastid": 5, "sid": 1001})"),
         FakeReply::ok(QJsonValue::Null, "系统公告有更新"), "0 系统公告有更新"},
        {"set-up information",
         [](Outcome& o) {
             RKSHttpRequest::getSetupInfoWithOS(
                 1,
                 [&o](qint64 code, const QString& m, const std::optional<SetupObj>& s) {
                     // Success may come without any set-up information, and the separate text
                     // keeps that apart from a record with empty fields. The message is the one
                     // the fake server puts on a plain list reply, as the case itself gives none.
                     o.succeed(s ? joined({number(code), m, s->AppLastVersion, s->AppUpaddress, s->Info,
                                           number(s->IsForce)})
                                 : QStringLiteral("no set-up information"));
                 },
                 o.failed());
         },
         "GET", "getappparam", "APPClient", 15,
         QJsonObject{
             {"os", 1}, {"sid", 1001}, {"appversion", version}, {"osversion", DeviceInfo::systemVersion()}},
         FakeReply::list(
             {json(R"({"applastversion": "1.2.0", "appupaddress": "https://example.com/u", "info": "新版本",
                                   "isforce": "1"})")}),
         "0 成功 1.2.0 https://example.com/u 新版本 1"},
    };
}

// What the request carried, without the two entries the transport adds to every request.
QJsonObject sentParameters(const FakeRequest& request) {
    // Starts from the JSON body and lays the query items over it, so GET and POST requests can be
    // read in the same way. The two removed entries differ from what a case lists, and the token
    // is checked separately in the test.
    QJsonObject sent = request.json;
    for (const auto& [key, value] : request.queryItems)
        sent.insert(key, value);
    sent.remove("_appid");
    sent.remove("userToken");
    return sent;
}

// A GET query carries only texts: compare the expected values as text.
QJsonObject asQueryTexts(const QJsonObject& expected) {
    // The numbers in a case become texts, so an expected sid of 1001 is compared as "1001". A POST
    // body keeps its JSON types and is compared without this step.
    QJsonObject texts;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        texts.insert(it.key(), JsonCodecText::describe(*it));
    return texts;
}

using ApiRequestsTest = RequestsFixture;

TEST_F(ApiRequestsTest, EveryRequestSendsItsParametersMapsItsReplyAndFailsWithTheShownMessage) {
    // Each case runs three times in a fixed order: answered, refused, then dropped. The checks of
    // the traffic come before the faults, while the server's record holds just the answered
    // request.
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        // The sample is captured by copy, because the endpoint stays registered after this case's
        // turn and must not refer to a table that has gone.
        server.addEndpoint(c.path, [sample = c.sample](const FakeRequest&, FakeData&) { return sample; });
        // Both records gather over the whole test, so without clearing them the counts of 1 below
        // would fail from the second case on.
        server.clearReceivedRequests();
        carried.clear();

        const Outcome outcome = run(c.send);
        // Exactly one callback may fire, so neither a call that reports both success and failure
        // nor one that reports nothing would pass.
        EXPECT_EQ(outcome.callbacks, 1);
        // A failure is folded into the compared text, so an unexpected one prints its message in
        // place of a bare mismatch.
        EXPECT_EQ(outcome.value.value_or("failed: " + outcome.failure.value_or("")).toStdString(),
                  c.mapped.toStdString());

        const QList<FakeRequest> received = server.receivedRequests();
        // Stops the test here if nothing arrived, since the lines below read the first entry.
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].method, c.method);
        EXPECT_EQ(received[0].path, FakeServer::apiPath(c.path));
        EXPECT_EQ(received[0].query.isEmpty(), c.method == "POST") << "a POST is signed over an empty query";
        EXPECT_EQ(received[0].param("userToken"), UserInfo::User()->userToken);
        // Compares the whole set of parameters, so an extra entry fails the case just as a missing
        // one does.
        EXPECT_EQ(sentParameters(received[0]), c.method == "GET" ? asQueryTexts(c.sent) : c.sent);
        ASSERT_EQ(carried.size(), 1);
        EXPECT_EQ(carried[0].client, c.client);
        EXPECT_EQ(carried[0].timeoutSeconds, c.timeoutSeconds);

        server.setFault(c.path, FakeFault::refusal(5, "服务器拒绝了请求"));
        const Outcome refused = run(c.send);
        EXPECT_EQ(refused.callbacks, 1);
        // The server's own words reach the caller unchanged when it refuses.
        EXPECT_EQ(refused.failure, "服务器拒绝了请求");

        // Takes the place of the refusal on the same path. With no reply to quote, the caller gets
        // the app's fixed network message.
        server.setFault(c.path, FakeFault::dropConnection());
        const Outcome dropped = run(c.send);
        EXPECT_EQ(dropped.callbacks, 1);
        EXPECT_EQ(dropped.failure, "网络不给力，请稍后再试");
        // Removed before the next case so that no fault is left standing on this path.
        server.clearFaults();
    }
}

// An upload the server acted on before its connection closed unanswered reached it once: the
// salesperson is told of the network failure and may send it again, but nothing went twice
// behind their back.
TEST_F(ApiRequestsTest, AnUploadWhoseConnectionClosesAfterTheServerActedReachesItOnce) {
    // The profile save has no entry in the shared table, so it is described here. Its sent and
    // mapped fields are left empty because this test looks at the call, the path and the sample,
    // not at parameters or mapping.
    QList<RequestCase> uploads{
        {"salesperson profile",
         [](Outcome& o) {
             // A copy with one field changed, passed together with the original, so that the call
             // has a difference between the two to save.
             MUserInfo edited = *UserInfo::User();
             edited.userName = QStringLiteral("王晓明");
             RKSHttpRequest::editUserInfo(
                 edited, *UserInfo::User(), QStringLiteral("男"), std::nullopt,
                 [&o](qint64, const QString& m, const QString&) { o.succeed(m); },
                 o.failed());
         },
         "POST",
         "editdealersalesinfo",
         "APPClient",
         15,
         {},
         FakeReply::ok(QJsonValue::Null, "修改成功"),
         ""},
    };
    for (const RequestCase& c : requestCases()) {
        // Picks the uploads by method, so a POST case added to the shared table is covered here
        // without further work.
        if (c.method == "POST")
            uploads.append(c);
    }
    for (const RequestCase& c : uploads) {
        SCOPED_TRACE(c.name);
        server.addEndpoint(c.path, [sample = c.sample](const FakeRequest&, FakeData&) { return sample; });
        server.clearReceivedRequests();
        // The fault holds for one request only. A silent second try would be answered with the
        // sample, and the outcome would then be a success with two requests recorded, which the
        // checks below would catch.
        server.setFault(c.path, FakeFault::actThenDrop().only(1));
        const Outcome outcome = run(c.send);
        EXPECT_EQ(outcome.callbacks, 1);
        EXPECT_EQ(outcome.failure, "网络不给力，请稍后再试");
        // Counted for this path alone, after the single failure has been reported.
        EXPECT_EQ(server.receivedRequests(c.path).size(), 1);
        server.clearFaults();
    }
}

} // namespace
