#include "fakeserver/FakeSalesHistory.h"

#include "fakeserver/FakeData.h"
#include "fakeserver/FakeNames.h"
#include "fakeserver/FakeNoticePicture.h"

#include <QDateTime>
#include <QStringList>

const QString FakeSalesHistory::kDemoPurchaseCode = QStringLiteral("ZX3K9P2M7Q");
const QString FakeSalesHistory::kDemoBuyerPhone = QStringLiteral("13912345678");

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr qint64 kDemoUserId = 1001;
constexpr qint64 kManagerId = 9001;

const QStringList kCities{"北京", "上海", "广州", "深圳", "天津", "杭州", "南京", "成都", "武汉", "西安"};
const QStringList kTraceTexts{
    "客户对车型很满意，约了周末带家人来试驾", "电话回访，客户还在对比竞品，预算有些紧",
    "客户到店看车，重点关心油耗和后排空间",   "已报价，客户希望再优惠两千，回去商量",
    "客户询问贷款方案，已发送首付和月供明细", "客户暂时不考虑购车，下个月再联系",
    "客户确认颜色和配置，等待到车通知"};
const QStringList kContactTexts{"电话沟通购车意向", "短信发送店内活动信息", "电话邀约到店试驾"};

QString pick(const QStringList& list, QRandomGenerator& random) {
    return list[random.bounded(list.size())];
}

void addCatalogue(FakeData& data) {
    const QList<QPair<QString, QStringList>> makers{
        {"星驰汽车", {"星驰岚途", "星驰云栖", "星驰霁川"}}, {"岳川汽车", {"岳川青岚", "岳川拓疆"}},
        {"北辰汽车", {"北辰朔风", "北辰澜岸", "北辰临溪"}}, {"凌云汽车", {"凌云霄羽", "凌云栖梧"}},
        {"华岳汽车", {"华岳青峰", "华岳苍岭", "华岳晴川"}},
    };
    const QStringList specs{"2015款 1.6L 手动舒适型", "2015款 1.6L 自动精英型", "2015款 2.0T 自动豪华型",
                            "2016款 1.5T 自动尊贵型"};
    for (qsizetype m = 0; m < makers.size(); ++m) {
        FakeMaker maker{m + 1, makers[m].first, {}};
        for (qsizetype s = 0; s < makers[m].second.size(); ++s) {
            FakeSeries series{maker.id * 100 + s + 1, makers[m].second[s], {}};
            for (qsizetype p = 0; p < specs.size() - (s % 2); ++p) {
                series.specs.append({series.id * 10 + p + 1, specs[p]});
            }
            maker.series.append(series);
        }
        data.makers.append(maker);
    }
}

void addNotices(FakeData& data, qint64 now) {
    const QStringList titles{"关于春节期间客户回访安排的通知",
                             "新版客户管理流程上线说明",
                             "五一购车节活动细则",
                             "关于规范跟进记录填写的通知",
                             "季度销售冠军表彰",
                             "试驾车辆使用管理办法",
                             "系统维护公告",
                             "暑期限时优惠政策"};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const qint64 time = now - (titles.size() - i) * 11 * kDayMs + 9 * 3600 * 1000;
        const QString html = QStringLiteral("<html><body><h3>%1</h3><p>各位销售顾问：</p>"
                                            "<p>%1，请大家认真阅读并遵照执行。如有疑问请联系销售经理。</p>"
                                            "<p style=\"text-align:right\">星河汽车 销售部</p></body></html>")
                                 .arg(titles[i]);
        data.notices.append({i + 1, titles[i], time, html});
    }
    // The newest notice shows a picture that the server itself serves.
    const QString picture = QStringLiteral("/notices/%1.png").arg(data.notices.last().aid);
    data.pictures.insert(picture, FakeNoticePicture::png());
    data.notices.last().html.replace(
        QStringLiteral("</h3>"),
        QStringLiteral("</h3><p><img src=\"%1%2\"></p>").arg(FakeNotice::kServerAddress, picture));
}

QString purchaseCode(QRandomGenerator& random) {
    const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString code;
    for (int i = 0; i < 10; ++i) {
        code += alphabet[random.bounded(int(alphabet.size()))];
    }
    return code;
}

QString vin(QRandomGenerator& random) {
    const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
    QString text = QStringLiteral("LSV");
    while (text.size() < 17) {
        text += alphabet[random.bounded(int(alphabet.size()))];
    }
    return text;
}

struct CarChoice {
    const FakeMaker* maker;
    const FakeSeries* series;
    const FakeCarModel* spec;
};

CarChoice carOf(const FakeData& data, QRandomGenerator& random) {
    const FakeMaker& maker = data.makers[random.bounded(int(data.makers.size()))];
    const FakeSeries& series = maker.series[random.bounded(int(maker.series.size()))];
    return {&maker, &series, &series.specs[random.bounded(int(series.specs.size()))]};
}

FakeCustomerProfile profileOf(const FakeCustomer& customer, const CarChoice& car, QRandomGenerator& random) {
    FakeCustomerProfile profile;
    if (random.bounded(100) < 30) {
        profile.alias = customer.name.left(1) + (customer.sex == 1 ? "先生" : "女士");
    }
    profile.forecastLevel = random.bounded(5);
    profile.mobileLocation = pick(kCities, random);
    profile.specName = car.series->name + " " + car.spec->name;
    if (random.bounded(100) < 30)
        profile.telphone = QStringLiteral("010-6%1").arg(random.bounded(1000000, 9999999));
    if (random.bounded(100) < 40)
        profile.qq = QString::number(random.bounded(10000000, 999999999));
    if (random.bounded(100) < 40)
        profile.wechat = QStringLiteral("wx_%1").arg(random.bounded(1000, 99999));
    const double budgets[] = {0, 8, 12.5, 15, 20, 30};
    profile.budget = budgets[random.bounded(6)];
    profile.scarBuyState = random.bounded(3);
    profile.hasLicence = random.bounded(2);
    profile.scarFondType = random.bounded(3);
    profile.drivingYearState = random.bounded(4);
    return profile;
}

// The customer's history from the day a manager assigned them until their last contact; the
// newest follow-up is the customer's last note.
void addTimeline(FakeData& data, FakeCustomer& customer, const CarChoice& car, QRandomGenerator& random) {
    const FakeUser* sales = data.userById(customer.salesId);
    const QString salesName = sales ? sales->name : QString();
    const qint64 end = customer.lastContactTime;
    const qint64 start = end - (30 + random.bounded(150)) * kDayMs;
    auto between = [&] { return start + qint64(random.generateDouble() * double(end - start)); };

    data.contacts.append({data.nextId(), customer.id, start, 6, QStringLiteral("分配客户"), kManagerId,
                          QStringLiteral("周建国"), customer.salesId, salesName});
    for (int i = random.bounded(3); i > 0; --i) {
        data.orders.append({data.nextId(), customer.id, between(), 1 + random.bounded(4),
                            car.series->name + " " + car.spec->name});
    }
    for (int i = 1 + random.bounded(4); i > 0; --i) {
        const int type = 1 + random.bounded(2);
        data.contacts.append({data.nextId(), customer.id, i == 1 ? end : between(), type,
                              pick(kContactTexts, random), customer.salesId, salesName, 0, QString()});
    }
    qint64 newestNote = 0;
    for (int i = 1 + random.bounded(3); i > 0; --i) {
        const FakeTrace trace{data.nextId(),
                              customer.id,
                              customer.salesId,
                              salesName,
                              between(),
                              customer.markLevel,
                              i == 1 ? customer.traceState : 1,
                              pick(kTraceTexts, random)};
        if (trace.time >= newestNote) {
            newestNote = trace.time;
            customer.lastTraceRecord = trace.content;
        }
        data.traces.append(trace);
    }
    if (customer.traceState == 2) {
        const QDateTime dealDay = QDateTime::fromMSecsSinceEpoch(end);
        data.deals.append({data.nextId(), customer.id, customer.salesId, customer.name, customer.phone,
                           vin(random), car.maker->id, car.maker->name, car.series->id, car.series->name,
                           car.spec->id, car.spec->name, dealDay.toString("yyyy-MM-dd"), end,
                           QString::number(80000 + random.bounded(200) * 1000), QString()});
    }
}

// The lead's car wish and where its phone is from; its timeline starts with the assignment.
void fillLead(FakeLead& lead, FakeData& data, QRandomGenerator& random) {
    const CarChoice car = carOf(data, random);
    const FakeUser* sales = data.userById(lead.salesId);
    data.contacts.append({data.nextId(), lead.id, lead.assignTime, 6, QStringLiteral("分配客户"), kManagerId,
                          QStringLiteral("周建国"), lead.salesId, sales ? sales->name : QString()});
    if (random.bounded(100) < 20) {
        lead.alias = lead.name.left(1) + (lead.sex == 1 ? "先生" : "女士");
    }
    lead.forecastLevel = random.bounded(5);
    lead.specName = car.series->name + " " + car.spec->name;
    lead.mobileLocation = pick(kCities, random);
    lead.isNewClient = random.bounded(100) < 70;
    lead.lastTraceRecord = lead.isNewClient ? QString() : pick(kTraceTexts, random);
}

} // namespace

void FakeSalesHistory::fill(FakeData& data, QRandomGenerator& random) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (data.makers.isEmpty()) {
        addCatalogue(data);
        addNotices(data, now);
        data.furtherStores.insert(kDemoUserId, {89});
        data.purchaseCodes.append({kDemoPurchaseCode, kDemoBuyerPhone, false});
        for (int day = 0; day < 4; ++day) {
            for (int i = 0; i <= day; ++i) {
                data.invoices.append({data.nextId(), kDemoUserId, 88, vin(random), purchaseCode(random),
                                      now - (day * 3 + 1) * kDayMs});
            }
        }
    }
    for (FakeCustomer& customer : data.customers) {
        if (data.profiles.contains(customer.id)) {
            continue;
        }
        const CarChoice car = carOf(data, random);
        data.profiles.insert(customer.id, profileOf(customer, car, random));
        addTimeline(data, customer, car, random);
    }
    for (FakeLead& lead : data.leads) {
        if (lead.specName.isEmpty()) {
            fillLead(lead, data, random);
            data.purchaseCodes.append({purchaseCode(random), lead.phone, false});
        }
    }
}

void FakeSalesHistory::addOlderRecords(FakeData& data, qint64 customerId, int count, qint64 beforeMs,
                                       QRandomGenerator& random) {
    const FakeCustomer* customer = data.customerById(customerId);
    if (!customer)
        return;
    const qint64 salesId = customer->salesId;
    const FakeUser* sales = data.userById(salesId);
    const QString salesName = sales ? sales->name : QString();
    const QList<FakeUser> colleagues = data.colleaguesOf(salesId);
    const CarChoice car = carOf(data, random);
    const QString carName = car.series->name + " " + car.spec->name;
    constexpr qint64 kYearMs = 365 * kDayMs;
    auto someTime = [&] { return beforeMs - 1 - qint64(random.generateDouble() * double(kYearMs)); };
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0:
            data.orders.append({data.nextId(), customerId, someTime(), 1 + random.bounded(4), carName});
            break;
        case 1:
        case 2: {
            // Most contacts are the salesperson's own, of the kinds the device uploads.
            const bool own = colleagues.isEmpty() || random.bounded(4) > 0;
            const FakeUser* by = own ? nullptr : &colleagues.at(random.bounded(int(colleagues.size())));
            data.contacts.append({data.nextId(), customerId, someTime(), 1 + random.bounded(2),
                                  pick(kContactTexts, random), by ? by->id : salesId,
                                  by ? by->name : salesName, 0, QString()});
            break;
        }
        case 3:
            data.traces.append({data.nextId(), customerId, salesId, salesName, someTime(), customer->markLevel, 1,
                                pick(kTraceTexts, random)});
            break;
        default: {
            const qint64 time = someTime();
            data.deals.append({data.nextId(), customerId, salesId, customer->name, customer->phone, vin(random),
                               car.maker->id, car.maker->name, car.series->id, car.series->name, car.spec->id,
                               car.spec->name, QDateTime::fromMSecsSinceEpoch(time).toString("yyyy-MM-dd"), time,
                               QString::number(80000 + random.bounded(200) * 1000), QString()});
            break;
        }
        }
    }
}
