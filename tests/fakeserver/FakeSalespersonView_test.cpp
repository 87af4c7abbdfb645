/*
 * Drives the app's own request functions against the fixture's fake server and checks that what
 * one salesperson writes shows up in what they read next. Reads go through a helper that turns the
 * callback pair into an optional, writes through one that turns it into a single string, so the
 * tests read as straight sequences. The lead and deal tests snapshot the server's state first,
 * change it, then read the detail, the pending list and the download again, so the order of those
 * steps matters. The other tests check the demo data itself and fetch pictures with plain requests
 * from the addresses the server gave out.
 */
#include "data/net/UserInfo.h"
#include "requests/RequestsFixture.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What the demo salesperson sees of the fake server: pending leads, the book as the download
// brings it, a customer's detail and the pictures they uploaded.
class FakeSalespersonViewTest : public RequestsFixture {
protected:
    // Bridges callbacks to a return value: `send` gets a success callback that stores its argument
    // and ends the run, and the failure callback of the same run. A refused request leaves the
    // optional empty, so callers must test it before use.
    template <class T, class Send> std::optional<T> fetch(Send send) {
        std::optional<T> got;
        run([&](Outcome& o) {
            send(
                [&](const T& value) {
                    got = value;
                    o.succeed("");
                },
                o.failed());
        });
        return got;
    }

    // Empty when the server refuses. `sid` is the salesperson asking, so a test can pass another
    // one to see what a stranger to the customer gets.
    std::optional<CustomerDetailEntity> detail(qint64 cid, qint64 sid = kDemoUserId) {
        return fetch<CustomerDetailEntity>([&](auto success, auto failure) {
            RKSHttpRequest::getDetailWithSid(sid, cid, success, failure);
        });
    }

    // A failed fetch comes back as an empty list, the same as no leads. A test that needs leads
    // has to check the size before indexing.
    QList<PendingMessageEntity> leads() {
        return fetch<QList<PendingMessageEntity>>(
                   [](auto success, auto failure) { RKSHttpRequest::getToDoListSuccess(success, failure); })
            .value_or(QList<PendingMessageEntity>());
    }

    // Fetches the list anew at each call, so it tells the server's present state. It is also false
    // when the fetch fails, so a false answer means most next to a true one from before the
    // change.
    bool isPending(qint64 cid) {
        const QList<PendingMessageEntity> pending = leads();
        return std::any_of(pending.begin(), pending.end(),
                           [cid](const PendingMessageEntity& lead) { return lead.cid == cid; });
    }

    // Every changed customer of a download from the start, by id.
    QHash<qint64, QJsonObject> book() {
        // The date is the Unix epoch as a clock at UTC+8 shows it, so nothing is left out as
        // already known. A failed download leaves `page` empty and the book with no customers.
        const auto page = fetch<MResult>([](auto success, auto failure) {
            RKSHttpRequest::getClientsByIncrementalUpdate(RKSHttpRequestClient::APPClient(), kDemoUserId, 1,
                                                          100000, "1970-01-01 08:00:00", success, failure);
        });
        QHash<qint64, QJsonObject> customers;
        for (const QJsonValue& group : page ? page->list : QJsonArray()) {
            // Groups of another kind are skipped, since only the changed customers belong in the
            // book.
            if (group["updatetype"].toInt() != 1)
                continue;
            for (const QJsonValue& customer : group["data"].toArray()) {
                // Read as 64 bits, since some customer ids do not fit in an int. Should an id come
                // twice, the later entry replaces the earlier one.
                customers.insert(customer["cid"].toInteger(), customer.toObject());
            }
        }
        return customers;
    }

    // Folds both outcomes into one string: the server's message on success, or that message behind
    // "failed: ". A test can then compare with the exact success text, or just check that the
    // result does not start with "failed".
    QString
    sent(const std::function<void(RKSHttpRequest::MessageSuccess, RKSHttpRequest::MessageFailure)>& send) {
        const Outcome outcome =
            run([&](Outcome& o) { send([&o](const QString& m) { o.succeed(m); }, o.failed()); });
        return outcome.value.value_or("failed: " + outcome.failure.value_or(""));
    }

    // The content type and body the server answers for `address`, fetched as a picture view would.
    std::pair<QString, QByteArray> picture(const QString& address) {
        QNetworkAccessManager manager;
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(address)));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(waitFor([reply] { return reply->isFinished(); }));
        // Both values are copied out before the reply is deleted; `readAll` also empties the
        // reply, so the body can be taken once.
        const std::pair<QString, QByteArray> got{reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                                                 reply->readAll()};
        delete reply;
        return got;
    }
};

// Runs each kind of work on a pending lead of its own, because the work takes the lead off the
// pending list. Around it the test compares the detail, the pending list and the download.
TEST_F(FakeSalespersonViewTest, APendingLeadIsItsSalespersonsCustomerAndJoinsTheBookOnceWorkedOn) {
    using Work = std::function<QString(qint64 cid)>;
    // `work` acts on the lead and returns the string of `sent`; `check` then looks for the trace
    // that this kind of work leaves, given the detail from before and after.
    struct Case {
        const char* name;
        Work work;
        std::function<void(const CustomerDetailEntity& before, const CustomerDetailEntity& after)> check;
    };
    const Case cases[] = {
        {"a reported call",
         [this](qint64 cid) {
             return sent([&](auto s, auto f) {
                 // This request's failure callback takes three arguments while `f` takes only the
                 // message, so a small lambda drops the other two.
                 RKSHttpRequest::postHandleCustomerWithSid(kDemoUserId, cid, 0, 1, s,
                                                           [f](const QString& m, qint64, RKSHttpRequestErrorType) { f(m); });
             });
         },
         [](const CustomerDetailEntity& before, const CustomerDetailEntity& after) {
             // Fatal, so that `last()` is not reached on an empty or unchanged list. It leaves
             // only this lambda; the loop goes on with its remaining checks.
             ASSERT_EQ(after.contactdetails.size(), before.contactdetails.size() + 1);
             EXPECT_EQ(after.contactdetails.last().type, 1);
         }},
        {"a follow-up note",
         [this](qint64 cid) {
             return sent([&](auto s, auto f) {
                 RKSHttpRequest::updateTraceWithSid(
                     kDemoUserId, cid, 2, 4, QStringLiteral("到店看车，约了试驾"), -1, 0,
                     [s](const std::optional<AddTraceDetailEntity>& added) {
                         // The success callback may still bring no entry or one that was not
                         // stored. Giving that the "failed" prefix lets the loop's check catch it
                         // like a refusal.
                         s(added && added->isStored() ? QStringLiteral("stored")
                                                      : QStringLiteral("failed: not stored"));
                     },
                     [f](const QString& m, qint64, RKSHttpRequestErrorType) { f(m); });
             });
         },
         [](const CustomerDetailEntity& before, const CustomerDetailEntity& after) {
             ASSERT_EQ(after.clienttracedetails.size(), before.clienttracedetails.size() + 1);
             EXPECT_EQ(after.clienttracedetails.last().content, "到店看车，约了试驾");
             EXPECT_EQ(after.tracestate, "到店");
         }},
        {"a saved profile",
         [this](qint64 cid) {
             // Starts from the full stored detail and changes one field, so the rest of the
             // profile goes back as it was. The loop has already read this lead's detail
             // successfully before the work runs.
             CustomerDetailEntity edited = *detail(cid);
             edited.wechat = QStringLiteral("wx_lead");
             return sent(
                 [&](auto s, auto f) { RKSHttpRequest::postCustomerInfoWithSid(kDemoUserId, edited, s, f); });
         },
         [](const CustomerDetailEntity&, const CustomerDetailEntity& after) {
             EXPECT_EQ(after.wechat, "wx_lead");
         }},
    };
    // A snapshot: `lead` refers into this list, which stays as it is while the server's own list
    // shrinks.
    const QList<PendingMessageEntity> pending = leads();
    // Guards `pending[i]` below: there must be at least one lead for each case.
    ASSERT_GE(pending.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const PendingMessageEntity& lead = pending[i];
        // Has to be read before the work, as the checks compare list sizes against it.
        const std::optional<CustomerDetailEntity> before = detail(lead.cid);
        ASSERT_TRUE(before) << "a pending lead has its detail";
        EXPECT_EQ(before->name, lead.name);
        EXPECT_EQ(before->phone, lead.phone);
        EXPECT_EQ(before->mobilelocation, lead.mobilelocation);
        ASSERT_FALSE(before->contactdetails.isEmpty());
        EXPECT_EQ(before->contactdetails.first().type, 6) << "its timeline starts with the assignment";
        EXPECT_FALSE(detail(lead.cid, kDemoUserId + 1)) << "another salesperson's lead shows nothing";
        EXPECT_TRUE(isPending(lead.cid)) << "reading the detail leaves the lead pending";

        EXPECT_FALSE(cases[i].work(lead.cid).startsWith("failed"));

        const std::optional<CustomerDetailEntity> after = detail(lead.cid);
        ASSERT_TRUE(after);
        cases[i].check(*before, *after);
        EXPECT_FALSE(isPending(lead.cid));
        // `value` gives an empty object for a customer missing from the book, so the comparison of
        // the names fails instead of the lookup.
        const QJsonObject entry = book().value(lead.cid);
        EXPECT_EQ(entry["name"].toString(), lead.name) << "the next download brings the lead";
        EXPECT_EQ(entry["specname"].toString(), lead.specname);
    }
    // Each case used up exactly one lead and touched no other: with five at the start, two would
    // be left.
    EXPECT_EQ(leads().size(), pending.size() - qsizetype(std::size(cases)));
}

// Records a deal for two kinds of buyer, a customer already in the book who has not bought and a
// lead still pending, and expects the same result for both.
TEST_F(FakeSalespersonViewTest, ARecordedDealMakesTheBuyerACustomerWhoBought) {
    const QHash<qint64, QJsonObject> before = book();
    // Iterating a QHash yields its values, so the predicate sees the customer's object; the id
    // comes from the iterator's `key()`. The iterator points into `before`, which must therefore
    // outlive it.
    const auto notBought = std::find_if(before.begin(), before.end(),
                                        [](const QJsonObject& c) { return c["tracestate"].toInt() != 2; });
    ASSERT_NE(notBought, before.end());
    const PendingMessageEntity lead = leads().first();
    // The request is given the buyer's phone but not `cid`, so the server has to find the customer
    // by phone. `cid` serves only to read the result back.
    for (const auto& [cid, phone] :
         {std::pair(notBought.key(), (*notBought)["phone"].toString()), std::pair(lead.cid, lead.phone)}) {
        SCOPED_TRACE(phone.toStdString());
        EXPECT_EQ(sent([&](auto s, auto f) {
                      RKSHttpRequest::postClinchDealWithSid(kDemoUserId, 0, 0, phone, "LSVAB12C3D4E56789", "",
                                                            "2015-06-01", 1, "星驰汽车", 101, "星驰岚途",
                                                            1011, "2015款", s, f);
                  }),
                  "上传成功");
        const std::optional<CustomerDetailEntity> bought = detail(cid);
        ASSERT_TRUE(bought);
        // The detail gives the state as text, while the download gives the same state as the
        // number 2.
        EXPECT_EQ(bought->tracestate, "成交");
        EXPECT_FALSE(bought->turnoverdetails.isEmpty());
        EXPECT_EQ(book().value(cid)["tracestate"].toInt(), 2) << "the next download brings the deal";
    }
    // Recording the deal counts as working on the lead, so it leaves the pending list without a
    // reported call or note.
    EXPECT_FALSE(isPending(lead.cid));
}

TEST_F(FakeSalespersonViewTest, EveryDemoCustomerCarriesAWishedCarACityAndALastNote) {
    const QHash<qint64, QJsonObject> customers = book();
    // Pins the size of the demo book. It also keeps the loop from passing without having checked a
    // customer.
    ASSERT_EQ(customers.size(), 30);
    for (const QJsonObject& customer : customers) {
        SCOPED_TRACE(customer["name"].toString().toStdString());
        EXPECT_FALSE(customer["specname"].toString().isEmpty());
        EXPECT_FALSE(customer["mobilelocation"].toString().isEmpty());
        const QString lastNote = customer["lasttracerecord"].toString();
        ASSERT_FALSE(lastNote.isEmpty());
        const QList<TraceDetailEntity> notes = detail(customer["cid"].toInteger())->clienttracedetails;
        // Compares by time instead of taking the last element, so the check does not depend on the
        // order in which the notes are listed.
        const auto newest = std::max_element(notes.begin(), notes.end(),
                                             [](const auto& a, const auto& b) { return a.time < b.time; });
        ASSERT_NE(newest, notes.end());
        EXPECT_EQ(newest->content, lastNote) << "the last note is the newest follow-up";
    }
}

// Uploads two pictures by different requests, a profile photo and a deal's bill, then fetches each
// from the address the server gave and compares the bytes.
TEST_F(FakeSalespersonViewTest, AnUploadedPictureIsServedByTheServerAtTheAddressItAnswers) {
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    std::optional<QString> photoAddress;
    const MUserInfo user = *UserInfo::User();
    RKSHttpRequest::editUserInfo(
        user, user, QStringLiteral("男"), photo,
        [&](qint64, const QString&, const QString& address) { photoAddress = address; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return photoAddress.has_value(); }));
    // The app encodes the image itself before sending, so the expected bytes are taken from the
    // request the server received and not from `photo`. The comparison then holds whatever the
    // encoder produces.
    const QByteArray sentPhoto = QByteArray::fromBase64(
        server.lastRequest("editdealersalesinfo")->json["filestream"].toString().toLatin1());

    // The length is four escaped bytes plus the five of " bill". The space matters: without it the
    // hex escape would run on into the "b".
    const QByteArray bill("\xFF\xD8\xFF\xE0 bill", 9);
    EXPECT_EQ(sent([&](auto s, auto f) {
                  RKSHttpRequest::postClinchDealWithSid(kDemoUserId, 0, 0, "13900000000", "LSVAB12C3D4E56789",
                                                        QString::fromLatin1(bill.toBase64()), "2015-06-01", 1,
                                                        "星驰汽车", 101, "星驰岚途", 1011, "2015款", s, f);
              }),
              "上传成功");
    // The answer to a posted deal is only a message, so its id is read from the server's data,
    // where the newest deal is the last one.
    const qint64 dealId = server.withData([](FakeData& data) { return data.deals.last().id; });
    const auto deal = fetch<DealSuccessData>([&](auto success, auto failure) {
        RKSHttpRequest::getDealSuccessDetailWithID(dealId, success, failure);
    });
    ASSERT_TRUE(deal);

    for (const auto& [address, bytes] :
         {std::pair(*photoAddress, sentPhoto), std::pair(deal->photourl, bill)}) {
        SCOPED_TRACE(address.toStdString());
        // The slash ends the port number: without it, a base on port 5000 would also match an
        // address on port 50001.
        EXPECT_TRUE(address.startsWith(server.baseUrl() + "/")) << "on the server that answered";
        const auto [type, body] = picture(address);
        EXPECT_EQ(type, "image/jpeg");
        EXPECT_EQ(body, bytes);
    }
}

TEST_F(FakeSalespersonViewTest, ADemoNoticeShowsAPictureTheServerServes) {
    const auto notices = fetch<QList<SystemNoticeDataEntity>>([](auto success, auto failure) {
        RKSHttpRequest::getSystemNoticeWithSid(kDemoUserId, -1, success, failure);
    });
    ASSERT_TRUE(notices);
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string, hence the `re` delimiter.
    const QRegularExpression source(R"re(<img src="([^"]+)")re");
    QStringList addresses;
    for (const SystemNoticeDataEntity& notice : *notices) {
        // The field named `url` is searched as HTML text here; a notice with no image simply adds
        // no address.
        const QRegularExpressionMatch found = source.match(notice.url);
        if (found.hasMatch())
            addresses.append(found.captured(1));
    }
    // Exactly one demo notice has a picture, and the fatal check also keeps `first()` off an empty
    // list.
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_TRUE(addresses.first().startsWith(server.baseUrl() + "/")) << "on the server that answered";
    const auto [type, body] = picture(addresses.first());
    EXPECT_EQ(type, "image/png");
    // The body must decode as an image; the content type alone would not show that.
    EXPECT_FALSE(QImage::fromData(body).isNull());
}

} // namespace
