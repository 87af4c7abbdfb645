#pragma once

#include "fakeserver/FakeCustomer.h"
#include "fakeserver/FakeDealer.h"
#include "fakeserver/FakeLead.h"
#include "fakeserver/FakeUser.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

// Everything the fake server knows, in memory only. Endpoints read and change it under the
// server's lock; tests reach it through FakeServer::withData.
class FakeData {
public:
    static const QString kDemoPhone;    // "13800138000"
    static const QString kDemoPassword; // "demo1234"
    static const QString kVerificationCode; // every SMS code the fake server "sends"

    // One dealership, the demo salesperson with a few colleagues, customers and leads.
    static FakeData demo();
    // The demo data set plus `customerCount` generated customers of the demo salesperson, leads
    // in proportion and more colleagues; the same seed gives the same data.
    static FakeData generated(int customerCount, quint32 seed = 1);

    QList<FakeDealer> dealers;
    QList<FakeUser> users;
    QList<FakeCustomer> customers;
    QList<FakeLead> leads;
    QHash<QString, QString> sentCodes; // phone -> SMS code
    QJsonObject setupInfo;             // the set-up information "start" and "getappparam" answer with
    qint64 newestNoticeId = 0;         // 0: no notices; a check with a lower id hears of newer ones

    FakeUser* userByPhone(const QString& phone);
    FakeUser* userByToken(const QString& token);
    FakeUser* userById(qint64 id);
    const FakeDealer* dealerById(qint64 id) const;
    QList<FakeUser> colleaguesOf(qint64 userId) const;
    qint64 nextId();

private:
    qint64 lastId_ = 2000;
};
