#include "fakeserver/FakeData.h"

#include "data/net/RKSHttpRequestBase.h"
#include "fakeserver/FakeNames.h"
#include "fakeserver/FakeRequest.h"
#include "fakeserver/FakeSalesHistory.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QRandomGenerator>

const QString FakeData::kDemoPhone = QStringLiteral("13800138000");
const QString FakeData::kDemoPassword = QStringLiteral("demo1234");
const QString FakeData::kVerificationCode = QStringLiteral("123456");

namespace {

constexpr qint64 kDemoDealerId = 88;
constexpr qint64 kDemoUserId = 1001;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

FakeUser colleague(FakeData& data, QRandomGenerator& random) {
    FakeUser user;
    user.id = data.nextId();
    user.sex = FakeNames::sexOf(random);
    user.name = FakeNames::personName(random);
    user.phone = FakeNames::mobile(random);
    user.passwordDigest = RKSHttpRequestBase::passwordDigest(FakeData::kDemoPassword);
    user.position = QStringLiteral("销售顾问");
    user.dealerId = kDemoDealerId;
    return user;
}

// A customer or lead of the demo salesperson with a generated name and phone.
template <class Person> Person personOfDemoUser(FakeData& data, QRandomGenerator& random) {
    Person person;
    person.id = data.nextId();
    person.salesId = kDemoUserId;
    person.sex = FakeNames::sexOf(random);
    person.name = FakeNames::personName(random);
    person.phone = FakeNames::mobile(random);
    return person;
}

void addCustomers(FakeData& data, int count, QRandomGenerator& random) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        auto customer = personOfDemoUser<FakeCustomer>(data, random);
        if (i % 10 == 9) {
            // Ids are 64-bit: some beyond 32 bits show up any truncation on the way.
            customer.id += qint64(1) << 31;
        }
        customer.markLevel = random.bounded(5);
        customer.traceState = random.bounded(4);
        customer.lastContactTime = now - random.bounded(90) * kDayMs - random.bounded(int(kDayMs));
        customer.updateTime = customer.lastContactTime;
        data.customers.append(customer);
    }
}

void addLeads(FakeData& data, int count, QRandomGenerator& random) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        auto lead = personOfDemoUser<FakeLead>(data, random);
        lead.assignTime = now - random.bounded(int(3 * kDayMs));
        data.leads.append(lead);
    }
}

// A pending lead as the customer it becomes once worked on.
FakeCustomer customerOfLead(const FakeLead& lead) {
    FakeCustomer customer;
    customer.id = lead.id;
    customer.salesId = lead.salesId;
    customer.name = lead.name;
    customer.sex = lead.sex;
    customer.phone = lead.phone;
    customer.markLevel = lead.markLevel;
    customer.traceState = lead.traceState;
    customer.lastContactTime = lead.assignTime;
    customer.updateTime = lead.assignTime;
    customer.lastTraceRecord = lead.lastTraceRecord;
    return customer;
}

// `profile` with what the lead says of the customer.
FakeCustomerProfile profileOfLead(const FakeLead& lead, FakeCustomerProfile profile) {
    profile.alias = lead.alias;
    profile.forecastLevel = lead.forecastLevel;
    profile.mobileLocation = lead.mobileLocation;
    profile.specName = lead.specName;
    return profile;
}

} // namespace

FakeData FakeData::demo() {
    FakeData data;
    data.dealers.append({kDemoDealerId, QStringLiteral("星河汽车销售服务有限公司"), QStringLiteral("星河"),
                         QStringLiteral("北京市朝阳区望京街10号")});
    data.dealers.append({89, QStringLiteral("东岳汽车贸易有限公司"), QStringLiteral("东岳"),
                         QStringLiteral("上海市浦东新区张江路88号")});
    FakeUser demoUser;
    demoUser.id = kDemoUserId;
    demoUser.name = QStringLiteral("王晓明");
    demoUser.sex = 1;
    demoUser.phone = kDemoPhone;
    demoUser.passwordDigest = RKSHttpRequestBase::passwordDigest(kDemoPassword);
    demoUser.position = QStringLiteral("销售顾问");
    demoUser.dealerId = kDemoDealerId;
    data.addUser(demoUser);
    data.setupInfo = {{"applastversion", "1.0.0"},
                      {"appupaddress", "https://example.com/zelvaro"},
                      {"info", ""},
                      {"isforce", 0}};

    QRandomGenerator random(20141103);
    for (int i = 0; i < 4; ++i) {
        data.addUser(colleague(data, random));
    }
    addCustomers(data, 30, random);
    addLeads(data, 5, random);
    FakeSalesHistory::fill(data, random);
    return data;
}

FakeData FakeData::generated(int customerCount, quint32 seed) {
    FakeData data = demo();
    QRandomGenerator random(seed);
    for (int i = 0; i < 10; ++i) {
        data.addUser(colleague(data, random));
    }
    addCustomers(data, customerCount, random);
    addLeads(data, qMax(5, customerCount / 50), random);
    FakeSalesHistory::fill(data, random);
    return data;
}

void FakeData::addUser(const FakeUser& user) {
    users.append(user);
    templates.append({1, user.id, 2, "您好，我是" + user.name + "，本周末店内有试驾活动，欢迎到店。"});
    templates.append({2, user.id, 3, "感谢您的关注，我是您的专属销售顾问" + user.name + "。"});
}

QList<FakeTemplate> FakeData::templatesOf(qint64 userId) const {
    QList<FakeTemplate> own;
    for (const FakeTemplate& saved : templates) {
        if (saved.userId == userId) {
            own.append(saved);
        }
    }
    return own;
}

FakeUser* FakeData::userByPhone(const QString& phone) {
    for (FakeUser& user : users) {
        if (user.phone == phone)
            return &user;
    }
    return nullptr;
}

FakeUser* FakeData::userByToken(const QString& token) {
    if (token.isEmpty())
        return nullptr;
    for (FakeUser& user : users) {
        if (user.token == token)
            return &user;
    }
    return nullptr;
}

FakeUser* FakeData::userById(qint64 id) {
    for (FakeUser& user : users) {
        if (user.id == id)
            return &user;
    }
    return nullptr;
}

const FakeDealer* FakeData::dealerById(qint64 id) const {
    for (const FakeDealer& dealer : dealers) {
        if (dealer.id == id)
            return &dealer;
    }
    return nullptr;
}

QList<FakeUser> FakeData::colleaguesOf(qint64 userId) const {
    QList<FakeUser> found;
    qint64 dealerId = -1;
    for (const FakeUser& user : users) {
        if (user.id == userId)
            dealerId = user.dealerId;
    }
    for (const FakeUser& user : users) {
        if (user.dealerId == dealerId && user.id != userId)
            found.append(user);
    }
    return found;
}

FakeCustomer* FakeData::customerById(qint64 id) {
    for (FakeCustomer& customer : customers) {
        if (customer.id == id)
            return &customer;
    }
    return nullptr;
}

std::optional<FakeCustomer> FakeData::customerOrLeadOf(qint64 salesId, qint64 id) const {
    for (const FakeCustomer& customer : customers) {
        if (customer.id == id)
            return customer.salesId == salesId ? std::optional(customer) : std::nullopt;
    }
    for (const FakeLead& lead : leads) {
        if (lead.id == id && lead.salesId == salesId)
            return customerOfLead(lead);
    }
    return std::nullopt;
}

FakeCustomerProfile FakeData::profileOf(qint64 id) const {
    for (const FakeLead& lead : leads) {
        if (lead.id == id)
            return profileOfLead(lead, profiles.value(id));
    }
    return profiles.value(id);
}

FakeCustomer* FakeData::workedCustomerOf(qint64 salesId, qint64 id, qint64 timeMs) {
    if (FakeCustomer* customer = customerById(id)) {
        return customer->salesId == salesId ? customer : nullptr;
    }
    for (qsizetype i = 0; i < leads.size(); ++i) {
        if (leads.at(i).id == id && leads.at(i).salesId == salesId) {
            const FakeLead lead = leads.takeAt(i);
            profiles.insert(id, profileOfLead(lead, profiles.value(id)));
            FakeCustomer customer = customerOfLead(lead);
            customer.updateTime = timeMs;
            customers.append(customer);
            return &customers.last();
        }
    }
    return nullptr;
}

bool FakeData::removeCustomer(qint64 id, qint64 timeMs) {
    for (qsizetype i = 0; i < customers.size(); ++i) {
        if (customers.at(i).id == id) {
            removedCustomers.append({id, customers.at(i).salesId, timeMs});
            customers.removeAt(i);
            return true;
        }
    }
    return false;
}

qint64 FakeData::now() const {
    return Clock::currentMSecs() + clockOffsetMs;
}

qint64 FakeData::wallClockNow() const {
    return QDateTime::currentMSecsSinceEpoch() + clockOffsetMs;
}

qint64 FakeData::nextId() {
    return ++lastId_;
}

QString FakeData::keepPicture(const FakeRequest& request, const QString& path) {
    pictures.insert(path, QByteArray::fromBase64(request.param("filestream").toLatin1()));
    return request.absoluteUrl(path);
}
