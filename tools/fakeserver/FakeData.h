#pragma once

#include "fakeserver/FakeContact.h"
#include "fakeserver/FakeCustomer.h"
#include "fakeserver/FakeCustomerProfile.h"
#include "fakeserver/FakeCustomerRemoval.h"
#include "fakeserver/FakeDeal.h"
#include "fakeserver/FakeDealer.h"
#include "fakeserver/FakeInvoice.h"
#include "fakeserver/FakeLead.h"
#include "fakeserver/FakeLogUpload.h"
#include "fakeserver/FakeMaker.h"
#include "fakeserver/FakeNotice.h"
#include "fakeserver/FakeOrder.h"
#include "fakeserver/FakePurchaseCode.h"
#include "fakeserver/FakeTemplate.h"
#include "fakeserver/FakeTrace.h"
#include "fakeserver/FakeUser.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <optional>

struct FakeRequest;

// Everything the fake server knows, in memory only. Endpoints read and change it under the
// server's lock; tests reach it through FakeServer::withData.
class FakeData {
public:
    static const QString kDemoPhone;        // "13800138000"
    static const QString kDemoPassword;     // "demo1234"
    static const QString kVerificationCode; // every SMS code the fake server "sends"

    // One dealership, the demo salesperson with a few colleagues, customers and leads.
    static FakeData demo();
    // The demo data set plus `customerCount` generated customers of the demo salesperson, leads
    // in proportion and more colleagues; the same seed gives the same data.
    static FakeData generated(int customerCount, quint32 seed = 1);

    QList<FakeDealer> dealers;
    QList<FakeUser> users;
    // Every session a sign-in gave, by its token, with its salesperson's id, ended or not: which
    // salesperson's session a request went under.
    QHash<QString, qint64> sessionOwners;
    QList<FakeCustomer> customers;
    QList<FakeLead> leads;
    QList<FakeCustomerRemoval> removedCustomers; // oldest first
    QHash<QString, QString> sentCodes;           // phone -> SMS code
    QJsonObject setupInfo; // the set-up information "start" and "getappparam" answer with

    // A customer's detail: the profile by customer id and the timeline records over months.
    QHash<qint64, FakeCustomerProfile> profiles;
    QList<FakeOrder> orders;
    QList<FakeContact> contacts;
    QList<FakeTrace> traces;
    QList<FakeDeal> deals;
    QList<FakeInvoice> invoices;
    QList<FakePurchaseCode> purchaseCodes;
    QHash<qint64, QList<qint64>> furtherStores; // salesperson id -> stores beyond their own dealer
    QList<FakeMaker> makers;
    QList<FakeTemplate> templates; // every salesperson's, oldest first
    QList<FakeNotice> notices;           // oldest first
    QSet<qint64> evaluationConsents;     // salespeople who accepted the evaluation terms
    QList<FakeLogUpload> logUploads;     // log groups accepted, oldest first
    QHash<QString, QByteArray> pictures; // uploaded JPEGs and notices' PNGs, by the path the server serves them at
    // Hand-made pages of the customer-book download: when there are any, page i (from 1) is
    // answered with the i-th result as it stands, and a page past them with an empty one.
    QList<QJsonObject> customerPages;
    // How far the server's clock is off the device's: added to every time the server stamps on
    // what it is sent, as a server keeping another clock does.
    qint64 clockOffsetMs = 0;
    // Whether replies carry the server's "Date"; a gateway that strips it leaves the device
    // knowing nothing of the server's clock.
    bool sendsDate = true;
    // How far the Date of the server's replies is off the clock it stamps with, as where a proxy
    // in front of it writes the Date from a clock of its own.
    qint64 dateOffsetMs = 0;
    // Whether a sign-in of a salesperson whose session is still open gives that session's token
    // back instead of a new one, as a server keeping one session per account does.
    bool signInGivesBackOpenSession = false;

    // The server's time now, by the app's clock (which tests drive) and by the wall clock.
    qint64 now() const;
    qint64 wallClockNow() const;

    // A new salesperson, with the SMS templates every account starts with (ids 1 and 2 of
    // their own); from then on the templates they save and delete are kept.
    void addUser(const FakeUser& user);
    QList<FakeTemplate> templatesOf(qint64 userId) const;
    FakeUser* userByPhone(const QString& phone);
    FakeUser* userByToken(const QString& token);
    FakeUser* userById(qint64 id);
    const FakeDealer* dealerById(qint64 id) const;
    QList<FakeUser> colleaguesOf(qint64 userId) const;
    FakeCustomer* customerById(qint64 id);
    // The salesperson's customer `id`, or their pending lead `id` seen as a customer (it stays
    // pending); nothing when they have neither.
    std::optional<FakeCustomer> customerOrLeadOf(qint64 salesId, qint64 id) const;
    // The profile of customer or pending lead `id`.
    FakeCustomerProfile profileOf(qint64 id) const;
    // The salesperson's customer `id`. A pending lead of theirs that is worked on (called,
    // texted, noted, edited, sold to) joins the book at `timeMs` first: it leaves the pending
    // list and the next download brings it. Nothing when they have neither.
    FakeCustomer* workedCustomerOf(qint64 salesId, qint64 id, qint64 timeMs);
    // Takes the customer out of the book at `timeMs` and remembers the removal; false when
    // there is no such customer.
    bool removeCustomer(qint64 id, qint64 timeMs);
    qint64 nextId();
    // Keeps the picture the request uploaded ("filestream", Base64) to be served at `path` of
    // the server the request reached; answers its address there.
    QString keepPicture(const FakeRequest& request, const QString& path);

private:
    qint64 lastId_ = 2000;
};
