/*
 * Sends requests through RKSHttpRequest to a fake server that holds its state in memory, and
 * checks both what the app gets back and what the server then holds. The fixture turns the
 * callback style of the requests into plain return values: a helper runs one request to its end
 * and hands back either the parsed entity or a message text that also covers failure. Where a
 * reply alone can't show the effect, or a test needs particular records to exist, server.withData
 * reads or changes the server's data directly. Steps within a test build on each other, since an
 * upload, edit or removal changes what the next request sees. Tests that check exact times set
 * Clock first.
 */
#include "fakeserver/FakeSalesHistory.h"
#include "requests/RequestsFixture.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// In seconds, the unit of the times in the entities the requests return; the server's own records
// hold milliseconds, so comparisons between the two multiply or divide by 1000.
constexpr qint64 kDaySeconds = 24 * 3600;

// The demo salesperson's customers as the fake server holds them.
class FakeSalesEndpointsTest : public RequestsFixture {
protected:
    // Returns copies taken at the time of the call, so a list fetched at the start of a test still
    // names a customer after that customer has been forwarded or removed.
    QList<FakeCustomer> customers() {
        return server.withData([](FakeData& data) {
            QList<FakeCustomer> own;
            for (const FakeCustomer& c : data.customers) {
                if (c.salesId == kDemoUserId)
                    own.append(c);
            }
            return own;
        });
    }

    // What a request hands its success callback; nothing (and `failure` set) when it fails.
    template <class T, class Send>
    std::optional<T> fetch(Send send, std::optional<QString>* failure = nullptr) {
        // Filled in by the success callback alone, so an empty result means the request failed.
        // Callers that write *fetch(...) rely on success, as dereferencing an empty optional is
        // undefined.
        std::optional<T> got;
        // The callbacks capture locals by reference, so run has to return only once the outcome is
        // known. Success is reported with an empty text because the value itself travels through
        // got.
        const Outcome outcome = run([&](Outcome& o) {
            send(
                [&](const T& value) {
                    got = value;
                    o.succeed("");
                },
                o.failed());
        });
        // Copied on success too, which leaves the caller's variable without an error text in that
        // case.
        if (failure)
            *failure = outcome.failure;
        return got;
    }

    // Asks as the demo salesperson, so a customer who now belongs to somebody else gives an empty
    // result and an error text.
    std::optional<CustomerDetailEntity> detail(qint64 cid, std::optional<QString>* failure = nullptr) {
        return fetch<CustomerDetailEntity>(
            [&](auto success, auto fail) {
                RKSHttpRequest::getDetailWithSid(kDemoUserId, cid, success, fail);
            },
            failure);
    }

    // Folds both endings into one string: the server's text on success, or that text after
    // "failed: " on error. A single EXPECT_EQ can then tell a refusal from an acceptance, and a
    // mismatch prints the actual reply.
    QString
    message(const std::function<void(RKSHttpRequest::MessageSuccess, RKSHttpRequest::MessageFailure)>& send) {
        const Outcome outcome =
            run([&](Outcome& o) { send([&o](const QString& m) { o.succeed(m); }, o.failed()); });
        return outcome.value.value_or("failed: " + outcome.failure.value_or(""));
    }

    // For requests whose success callback also gets a number: the number is dropped and the text
    // goes through message, so failures carry the same "failed: " prefix.
    QString codeMessage(
        const std::function<void(RKSHttpRequest::CodeSuccess, RKSHttpRequest::MessageFailure)>& send) {
        return message([&](auto success, auto failure) {
            send([success](qint64, const QString& m) { success(m); }, failure);
        });
    }
};

TEST_F(FakeSalesEndpointsTest, EveryCustomerHasAProfileAndATimelineOverMonths) {
    for (const FakeCustomer& customer : customers()) {
        SCOPED_TRACE(customer.id);
        const auto found = detail(customer.id);
        // Stops the test before found is dereferenced; the two ASSERT_FALSE checks below likewise
        // make sure that times isn't empty when its smallest and largest elements are read.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, customer.name);
        EXPECT_EQ(found->phone, customer.phone);
        EXPECT_TRUE(found->forecastlevel);
        ASSERT_FALSE(found->contactdetails.isEmpty());
        ASSERT_FALSE(found->clienttracedetails.isEmpty());
        // Checks both directions: a customer in trace state 2 must have a deal, and one in another
        // state must have none.
        EXPECT_EQ(found->turnoverdetails.isEmpty(), customer.traceState != 2)
            << "a customer who bought has a deal";

        // Orders, contacts and notes are merged into one list because the span and the latest
        // moment are properties of the whole timeline, whichever kind of record sits at either
        // end. Deals are left out.
        QList<qint64> times;
        for (const auto& r : found->orderdetails)
            times.append(r.time);
        for (const auto& r : found->contactdetails)
            times.append(r.time);
        for (const auto& r : found->clienttracedetails)
            times.append(r.time);
        const auto [first, last] = std::minmax_element(times.begin(), times.end());
        EXPECT_GE(*last - *first, 30 * kDaySeconds);
        // lastContactTime is in milliseconds and the records' times are in seconds, hence the
        // division.
        EXPECT_EQ(*last, customer.lastContactTime / 1000);
        // The contact of type 6 must be the earliest record of all and point to the demo
        // salesperson, so nothing in the timeline comes before it.
        const auto assigned = std::find_if(found->contactdetails.begin(), found->contactdetails.end(),
                                           [](const ContactDetailEntity& c) { return c.type == 6; });
        ASSERT_NE(assigned, found->contactdetails.end());
        EXPECT_EQ(assigned->time, *first);
        EXPECT_EQ(assigned->desSalesID, kDemoUserId);
    }
}

TEST_F(FakeSalesEndpointsTest, ASavedProfileComesBackAndAForwardedOrRemovedCustomerIsGone) {
    const QList<FakeCustomer> own = customers();
    // Two customers are needed because the first is forwarded away below and the removal then
    // needs one who still belongs to the salesperson.
    ASSERT_GE(own.size(), 2);
    CustomerDetailEntity edited = *detail(own[0].id);
    edited.name = "张三丰";
    // Clearing a field is a change as well: the empty text has to replace the stored one and not
    // be taken as "leave as it is".
    edited.qq = "";
    edited.wechat = "zsf_1";
    edited.budget = 25.5;
    edited.haslicence = 1;
    EXPECT_EQ(
        message([&](auto s, auto f) { RKSHttpRequest::postCustomerInfoWithSid(kDemoUserId, edited, s, f); }),
        "保存成功");
    const auto saved = detail(own[0].id);
    EXPECT_EQ(saved->name, "张三丰");
    EXPECT_EQ(saved->qq, "");
    EXPECT_EQ(saved->wechat, "zsf_1");
    EXPECT_EQ(saved->budget, 25.5);
    EXPECT_EQ(saved->haslicence, 1);

    QList<SalesData> colleagues;
    run([&](Outcome& o) {
        RKSHttpRequest::getSalesListWithSid(
            kDemoUserId, 0, 1, 1000,
            [&](const QList<SalesData>& sales, qint64, qint64) {
                colleagues = sales;
                o.succeed("");
            },
            o.failed());
    });
    // Guards the colleagues[0] used below, which would be out of range if the list request had
    // failed and left the list empty.
    ASSERT_EQ(colleagues.size(), 4);
    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postForwardWithDid(88, kDemoUserId, colleagues[0].sid, own[0].id, s, f);
              }),
              "转发成功");
    std::optional<QString> failure;
    EXPECT_FALSE(detail(own[0].id, &failure));
    EXPECT_EQ(failure, "系统错误，请稍后再试") << "no longer the salesperson's customer";
    // The refusal alone would look the same if the record had been lost, so the server's data is
    // read to show that the customer still exists and now carries the colleague's id.
    EXPECT_EQ(server.withData([&](FakeData& data) { return data.customerById(own[0].id)->salesId; }),
              colleagues[0].sid);

    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postRemoveClientWithSid(kDemoUserId, own[1].id, s, f);
              }),
              "删除成功");
    // The same removal a second time must be refused, which shows that the first one took effect.
    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postRemoveClientWithSid(kDemoUserId, own[1].id, s, f);
              }),
              "failed: 客户不存在");
}

TEST_F(FakeSalesEndpointsTest, AReportedContactAndAFollowUpJoinTheCustomersTimeline) {
    // Sets the clock to the present moment explicitly, because the times expected below, such as
    // now - 90, are compared for equality and would be off if the clock moved on between requests.
    Clock::setNow(Clock::now());
    const qint64 now = Clock::currentMSecs() / 1000;
    const FakeCustomer customer = customers().first();
    const CustomerDetailEntity before = *detail(customer.id);
    // Sends one contact made interval seconds ago. The request's failure callback takes three
    // arguments, so a lambda passes on just the text to the one-argument callback that message
    // supplies.
    auto report = [&](qint64 interval, qint64 type) {
        return message([&](auto s, auto f) {
            RKSHttpRequest::postHandleCustomerWithSid(kDemoUserId, customer.id, interval, type, s,
                                                      [f](const QString& m, qint64, RKSHttpRequestErrorType) { f(m); });
        });
    };
    // A traceId of -1 adds a note, and the id of an existing note changes that one. The reply is
    // an optional inside fetch's own optional: the outer one says whether the request succeeded,
    // the inner one whether an entity came with it.
    auto note = [&](const QString& content, qint64 traceId) {
        return *fetch<std::optional<AddTraceDetailEntity>>([&](auto success, auto failure) {
            RKSHttpRequest::updateTraceWithSid(kDemoUserId, customer.id, 3, 1, content, traceId, 30, success,
                                               [failure](const QString& m, qint64, RKSHttpRequestErrorType) { failure(m); });
        });
    };
    EXPECT_EQ(report(90, 1), "回传成功");
    EXPECT_EQ(report(0, 2), "回传成功");
    const std::optional<AddTraceDetailEntity> added = note(QStringLiteral("周末带家人到店试驾"), -1);
    ASSERT_TRUE(added && added->ID);
    EXPECT_EQ(note(QStringLiteral("改到周日上午试驾"), *added->ID)->ID, added->ID) << "the same note, changed";

    const CustomerDetailEntity after = *detail(customer.id);
    // Exactly two more contacts, one for each report; the notes must not show up among the
    // contacts.
    ASSERT_EQ(after.contactdetails.size(), before.contactdetails.size() + 2);
    // Relies on new contacts standing at the end of the list in the order they were sent, so
    // skipping the old count leaves just the two reports.
    const QList<ContactDetailEntity> newContacts = after.contactdetails.mid(before.contactdetails.size());
    // Pairs each new contact with its type and time: the report with interval 90 must read now -
    // 90, the one with interval 0 must read now.
    for (const auto& [contact, type, time] :
         {std::tuple(newContacts[0], 1, now - 90), std::tuple(newContacts[1], 2, now)}) {
        EXPECT_EQ(contact.type, type);
        EXPECT_EQ(contact.time, time);
        EXPECT_EQ(contact.srcSalesID, kDemoUserId);
        EXPECT_FALSE(contact.srcSalesName.isEmpty());
    }
    // Two note requests but one more record, because the second changed the first note in place.
    ASSERT_EQ(after.clienttracedetails.size(), before.clienttracedetails.size() + 1);
    const TraceDetailEntity& trace = after.clienttracedetails.last();
    EXPECT_EQ(trace.ID, *added->ID);
    EXPECT_EQ(trace.content, "改到周日上午试驾");
    // The note was sent with an interval of 30 seconds, so it is dated that long before now.
    EXPECT_EQ(trace.time, now - 30);
    EXPECT_EQ(trace.salesID, kDemoUserId);

    // The customer exists but belongs to the demo salesperson, so a report under another id gets
    // the same answer as for an unknown customer. The contact count is compared afterwards to show
    // that the refused report left no record.
    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postHandleCustomerWithSid(kDemoUserId + 1, customer.id, 0, 1, s,
                                                            [f](const QString& m, qint64, RKSHttpRequestErrorType) { f(m); });
              }),
              "failed: 客户不存在")
        << "another salesperson's report joins nothing";
    EXPECT_EQ(detail(customer.id)->contactdetails.size(), after.contactdetails.size());
}

// Each contact and new note the app uploads keeps the time of the device's record it came from:
// the upload's signing time less the interval it gives, by the device's clock, whatever the
// server's. An edit of a note keeps the time of the note it changes.
TEST_F(FakeSalesEndpointsTest, EachUploadedContactAndNoteKeepsTheDeviceRecordItCameFrom) {
    constexpr qint64 kMinuteMs = 60 * 1000;
    // A fixed moment in whole seconds, which lets the expected milliseconds be worked out exactly
    // from the signing time and the interval.
    const qint64 signedAt = QDateTime(QDate(2024, 5, 6), QTime(10, 0), Clock::timeZone()).toSecsSinceEpoch();
    const FakeCustomer customer = customers().first();
    // Takes a pointer to one of FakeData's lists and returns a copy of its last record, so one
    // helper serves both contacts and notes and the copy can be read after withData has ended.
    const auto last = [&](auto list) {
        return server.withData([list](FakeData& data) { return (data.*list).last(); });
    };
    ASSERT_EQ(last(&FakeData::contacts).deviceRecordTimeMs, 0) << "the server's own records came from no device";
    const struct {
        const char* name;
        qint64 serverClockMs;
        qint64 interval;
    } cases[] = {
        {"clocks equal, made as it was sent", 0, 0},
        {"server 5 min ahead, made 90 s before", 5 * kMinuteMs, 90},
        {"server 5 min behind, made an hour before", -5 * kMinuteMs, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, because the edit at the end of the previous pass moved the clock
        // on by a minute.
        Clock::setNow(QDateTime::fromSecsSinceEpoch(signedAt, Clock::timeZone()));
        server.withData([&c](FakeData& data) { data.clockOffsetMs = c.serverClockMs; });
        // The device's view of when the record was made, which must not depend on the server's
        // offset.
        const qint64 madeMs = (signedAt - c.interval) * 1000;
        EXPECT_EQ(message([&](auto s, auto f) {
                      RKSHttpRequest::postHandleCustomerWithSid(
                          kDemoUserId, customer.id, c.interval, 1, s,
                          [f](const QString& m, qint64, RKSHttpRequestErrorType) { f(m); });
                  }),
                  "回传成功");
        const FakeContact contact = last(&FakeData::contacts);
        EXPECT_EQ(contact.deviceRecordTimeMs, madeMs);
        EXPECT_EQ(contact.time, madeMs + c.serverClockMs) << "stamped by the server's clock";

        const auto note = [&](const QString& content, qint64 traceId, qint64 interval) {
            return *fetch<std::optional<AddTraceDetailEntity>>([&](auto success, auto failure) {
                RKSHttpRequest::updateTraceWithSid(
                    kDemoUserId, customer.id, 3, 1, content, traceId, interval, success,
                    [failure](const QString& m, qint64, RKSHttpRequestErrorType) { failure(m); });
            });
        };
        const std::optional<AddTraceDetailEntity> added = note(QStringLiteral("到店试驾"), -1, c.interval);
        ASSERT_TRUE(added && added->ID);
        EXPECT_EQ(last(&FakeData::traces).deviceRecordTimeMs, madeMs);
        EXPECT_EQ(last(&FakeData::traces).time, madeMs + c.serverClockMs);
        // The edit is sent a minute later with an interval of 0. If it were treated as a new
        // record it would get signedAt + 60 seconds, which differs from madeMs in all three cases,
        // even the first with its interval of 0.
        Clock::setNow(QDateTime::fromSecsSinceEpoch(signedAt + 60, Clock::timeZone()));
        note(QStringLiteral("改到周日试驾"), *added->ID, 0);
        EXPECT_EQ(last(&FakeData::traces).deviceRecordTimeMs, madeMs) << "an edit keeps its note's record";
    }
}

TEST_F(FakeSalesEndpointsTest, DealsAndInvoicesAreRecordedAndPaged) {
    const FakeCustomer buyer = customers().first();
    // The call passes the buyer's phone number and not the customer's id, so the matching cid
    // checked below shows that the server found the customer by phone.
    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postClinchDealWithSid(kDemoUserId, 0, 0, buyer.phone, "LSVAB12C3D4E56789",
                                                        "/9j/4A", "2015-06-01", 1, "星驰汽车", 101, "星驰岚途",
                                                        1011, "2015款", s, f);
              }),
              "上传成功");
    // The upload's reply is only a text, so the new deal's id is read from the end of the server's
    // list. This has to happen before more deals are appended.
    const qint64 dealId = server.withData([](FakeData& data) { return data.deals.last().id; });
    const DealSuccessData deal = *fetch<DealSuccessData>([&](auto success, auto failure) {
        RKSHttpRequest::getDealSuccessDetailWithID(dealId, success, failure);
    });
    EXPECT_EQ(deal.cid, buyer.id);
    EXPECT_EQ(deal.name, buyer.name);
    EXPECT_EQ(deal.specid, 1011);
    EXPECT_FALSE(deal.photourl.isEmpty());
    EXPECT_FALSE(detail(buyer.id)->turnoverdetails.isEmpty());

    // Adds enough deals for a second page. They go in after the buyer's deal, yet the buyer's must
    // still head page one, so the listing can't simply follow the reversed order of the list.
    server.withData([](FakeData& data) {
        for (int i = 0; i < 20; ++i)
            data.deals.append({data.nextId(), 0, kDemoUserId, "客户", "", "", 0, "", 0, "", 0, "岚途",
                               "2015-01-01", i, "100000", ""});
    });
    // Counted from the data because the server may hold earlier deals of this salesperson. The
    // checks below expect exactly two pages of 15, so the total has to stay between 16 and 30; a
    // total of 21 would leave 6 rows for page two.
    const qint64 total = server.withData([](FakeData& data) {
        return std::count_if(data.deals.begin(), data.deals.end(),
                             [](const FakeDeal& d) { return d.salesId == kDemoUserId; });
    });
    for (qint64 page : {1, 2}) {
        QList<DealHistoryEntity> rows;
        qint64 rowCount = 0, pageCount = 0, pageIndex = 0;
        run([&](Outcome& o) {
            RKSHttpRequest::getDealHistoryWithSid(
                kDemoUserId, 15, page,
                [&](const QList<DealHistoryEntity>& r, qint64 n, qint64 c, qint64 i) {
                    rows = r;
                    std::tie(rowCount, pageCount, pageIndex) = std::tie(n, c, i);
                    o.succeed("");
                },
                o.failed());
        });
        EXPECT_EQ(rows.size(), page == 1 ? 15 : total - 15);
        EXPECT_EQ(rows.first().totalcount, total);
        EXPECT_EQ(std::tie(rowCount, pageCount, pageIndex), std::make_tuple(total, qint64(2), page));
        if (page == 1) {
            EXPECT_EQ(rows.first().name, buyer.name) << "the newest upload first";
        }
    }

    // The list groups invoices by day, with a count for each day, so its size is the number of
    // days and not of invoices.
    auto invoiceDays = [&] {
        QList<FaPiaoSimpleEntity> days;
        run([&](Outcome& o) {
            RKSHttpRequest::getFaPiaoListWithSid(
                kDemoUserId, 20, 1,
                [&](const QList<FaPiaoSimpleEntity>& d, qint64, qint64, qint64) {
                    days = d;
                    o.succeed("");
                },
                o.failed());
        });
        return days;
    };
    const QList<FaPiaoSimpleEntity> before = invoiceDays();
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(message([&](auto s, auto f) {
                  RKSHttpRequest::postFaPiaoWithSid(kDemoUserId, 88, "LSVAB12C3D4E56789", "ZX3K9P2M7Q",
                                                    "/9j/4A", s, f);
              }),
              "上传成功");
    const QList<FaPiaoSimpleEntity> after = invoiceDays();
    // The upload opens a new day at the head of the list with a count of 1, which holds only as
    // long as none of the four earlier entries is for today.
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after.first().time, QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(after.first().totalnum, 1);
}

TEST_F(FakeSalesEndpointsTest, APurchaseCodeIsAcceptedOnceAndSentAgainToItsBuyer) {
    const QString code = FakeSalesHistory::kDemoPurchaseCode;
    EXPECT_EQ(codeMessage([&](auto s, auto f) {
                  RKSHttpRequest::verifyCodeForBuyingCarWithSid(kDemoUserId, code, 88, s, f);
              }),
              "验证成功");
    // The code was accepted through a different request just above; its refusal here shows that
    // both requests look at the same stored state.
    EXPECT_EQ(
        codeMessage([&](auto s, auto f) { RKSHttpRequest::getUserCodeWithSid(kDemoUserId, code, s, f); }),
        "failed: 该客户识别码已验证");
    // The code is the last part of the scanned address. An unknown one must give a different error
    // from one that was already used.
    EXPECT_EQ(codeMessage([&](auto s, auto f) {
                  RKSHttpRequest::getTwoDemensionalCodeWithSid(kDemoUserId, 88,
                                                               "https://qr.example/NOSUCHCODE", s, f);
              }),
              "failed: 客户识别码错误");
    // Sending the code again must still work after it has been verified, and the reply names the
    // phone number it went to.
    EXPECT_EQ(codeMessage([&](auto s, auto f) {
                  RKSHttpRequest::getUserCodeByPhone(FakeSalesHistory::kDemoBuyerPhone, kDemoUserId, s, f);
              }),
              "客户识别码已发送至" + FakeSalesHistory::kDemoBuyerPhone);

    const auto stores = *fetch<QList<DianPuSimpleEntity>>([](auto success, auto failure) {
        RKSHttpRequest::getCompanyListWithSid(kDemoUserId, success, failure);
    });
    ASSERT_EQ(stores.size(), 2);
    EXPECT_EQ(stores[0].dealerID, 88);
    EXPECT_EQ(stores[1].dealerName, "东岳汽车贸易有限公司");
}

TEST_F(FakeSalesEndpointsTest, TheCatalogueListsMakersSeriesAndSpecs) {
    const SeriesData makers = *fetch<SeriesData>(
        [](auto success, auto failure) { RKSHttpRequest::getSeriesListSuccess(success, failure); });
    ASSERT_GE(makers.fctEntityList.size(), 3);
    for (const FctEntity& maker : makers.fctEntityList) {
        ASSERT_TRUE(maker.seriesEntityList);
        EXPECT_FALSE(maker.seriesEntityList->isEmpty()) << maker.fctName.toStdString();
    }
    // A series that exists must have specs, while the unknown id -5 must give an empty list and
    // not an error, since dereferencing the fetch needs a success. The cast gives both list
    // elements the same type.
    for (qint64 seriesId : {makers.fctEntityList[0].seriesEntityList->first().seriesID, qint64(-5)}) {
        const SpecData specs = *fetch<SpecData>(
            [&](auto success, auto failure) { RKSHttpRequest::getSpecList(seriesId, success, failure); });
        EXPECT_EQ(specs.specEntityList.isEmpty(), seriesId < 0);
    }
}

TEST_F(FakeSalesEndpointsTest, TemplatesAreSavedChangedAndDeletedAndThePasswordChanges) {
    // A templateId of 0 creates a template and returns its new id; passing an existing id changes
    // that template and returns the same id.
    auto save = [&](const QString& content, qint64 templateId) {
        return fetch<qint64>([&](auto success, auto failure) {
            RKSHttpRequest::editTempleWithContent(content, templateId, 2, kDemoUserId, success, failure);
        });
    };
    // A failed request becomes 0 here, which the check below rejects, so the later steps never run
    // with an id that doesn't exist.
    const qint64 id = save("周末试驾活动", 0).value_or(0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(save("周日试驾活动", id), id);
    EXPECT_EQ(server.withData([](FakeData& data) { return data.templates.last().content; }), "周日试驾活动");
    // Deletes the same template twice: the first pass must succeed, the second must find nothing
    // left. The request hands over a response object and not a text, so run is used here in place
    // of message.
    for (const char* expected : {"删除成功", "failed: 模板不存在"}) {
        const Outcome outcome = run([&](Outcome& o) {
            RKSHttpRequest::deleteTempleWithId(
                id, 2, kDemoUserId, [&o](const MResponseObj& r) { o.succeed(r.message); }, o.failed());
        });
        EXPECT_EQ(outcome.value.value_or("failed: " + outcome.failure.value_or("")), expected);
    }

    // A wrong current password must be refused, and the correct one must still be accepted
    // afterwards.
    EXPECT_EQ(message([](auto s, auto f) {
                  RKSHttpRequest::changePasswordeWithSid(kDemoUserId, "wrong", "x", s, f);
              }),
              "failed: 原密码错误");
    EXPECT_EQ(message([](auto s, auto f) {
                  RKSHttpRequest::changePasswordeWithSid(kDemoUserId, FakeData::kDemoPassword, "new-pass", s,
                                                         f);
              }),
              "密码修改成功");
    bool signedIn = false;
    // Signing in with the new password proves that the change was stored. No failure callback is
    // given, so a refusal shows up as waitFor giving up.
    RKSHttpRequest::loginWithPhone(
        FakeData::kDemoPhone, "new-pass", [&](const MUserInfo&) { signedIn = true; }, nullptr);
    EXPECT_TRUE(waitFor([&] { return signedIn; }));
}

TEST_F(FakeSalesEndpointsTest, NoticesComeNewestFirstWithHtmlBodies) {
    // Returns the notices newer than lastId; -1 asks for all of them.
    auto page = [&](qint64 lastId) {
        return *fetch<QList<SystemNoticeDataEntity>>([&](auto success, auto failure) {
            RKSHttpRequest::getSystemNoticeWithSid(kDemoUserId, lastId, success, failure);
        });
    };
    const QList<SystemNoticeDataEntity> all = page(-1);
    ASSERT_GE(all.size(), 3);
    EXPECT_GT(all[0].aid, all[1].aid);
    EXPECT_GT(*all[0].time, *all[1].time);
    // Epoch times of the present have 13 digits in milliseconds and 10 in seconds, so the length
    // tells the units apart.
    EXPECT_EQ(QString::number(*all[0].time).size(), 13) << "milliseconds";
    // With the newest first, exactly all[0] and all[1] are newer than all[2].
    EXPECT_EQ(page(all[2].aid).size(), 2) << "only the newer ones";

    // The first star takes the request's result and the second the notice inside it, so both a
    // failed request and a missing notice would break the checks below.
    const SystemNoticeDataEntity one =
        **fetch<std::optional<SystemNoticeDataEntity>>([&](auto success, auto failure) {
            RKSHttpRequest::getSystemNoticeDetailWithSid(kDemoUserId, all[1].aid, success, failure);
        });
    EXPECT_EQ(one.title, all[1].title);
    // The url field carries the HTML text itself here, not an address.
    EXPECT_TRUE(one.url.startsWith("<html>"));
    EXPECT_TRUE(one.url.contains(one.title));

    // Seen from the second newest notice there is one update; seen from the newest, as in the next
    // check, there is none.
    EXPECT_EQ(codeMessage([&](auto s, auto f) {
                  RKSHttpRequest::getSystemNoticeIsUpdatWithLastID(all[1].aid, kDemoUserId, s, f);
              }),
              "系统公告有更新");
    EXPECT_EQ(codeMessage([&](auto s, auto f) {
                  RKSHttpRequest::getSystemNoticeIsUpdatWithLastID(all[0].aid, kDemoUserId, s, f);
              }),
              "系统公告无更新");
}

TEST_F(FakeSalesEndpointsTest, LeadsEvaluationTermsAndSetUpInformation) {
    const auto leads = *fetch<QList<PendingMessageEntity>>(
        [](auto success, auto failure) { RKSHttpRequest::getToDoListSuccess(success, failure); });
    ASSERT_EQ(leads.size(), 5);
    for (const PendingMessageEntity& lead : leads) {
        EXPECT_FALSE(lead.specname.isEmpty());
        EXPECT_GT(lead.handletime(), 0);
        EXPECT_EQ(lead.marklevel, "未知");
    }

    const qint64 cid = customers().first().id;
    const MAnalyseData analyse = *fetch<MAnalyseData>([&](auto success, auto failure) {
        RKSHttpRequest::getClientAnalyseDataWithsId(kDemoUserId, cid, 88, success, failure);
    });
    const auto wished = std::find_if(analyse.analyseDatas.begin(), analyse.analyseDatas.end(),
                                     [](const MClientAnalyseData& row) { return row.type == "5"; });
    ASSERT_NE(wished, analyse.analyseDatas.end());
    EXPECT_FALSE(wished->detailDatas.isEmpty());
    // value(0) gives a default entry when the list is empty, so a missing entry fails the
    // comparison and doesn't read out of range.
    EXPECT_EQ(wished->baseDatas.value(0).dataKey, "attn_rk");
    EXPECT_TRUE(std::any_of(analyse.analyseDatas.begin(), analyse.analyseDatas.end(),
                            [](const MClientAnalyseData& row) { return row.content.isEmpty(); }))
        << "one row the detail page leaves out";

    // Reads the first configuration entry afresh on each call, so the two checks around setAppConf
    // see the stored value change from "0" to "1".
    auto consent = [&] {
        return fetch<QList<ForcastLevelAgreementData>>(
                   [](auto success, auto failure) { RKSHttpRequest::getAppConf(success, failure); })
            ->value(0)
            .value;
    };
    EXPECT_EQ(consent(), "0");
    EXPECT_EQ(message([](auto s, auto f) { RKSHttpRequest::setAppConf(s, f); }), "设置成功");
    EXPECT_EQ(consent(), "1");

    // The success callback itself receives an optional, so setup also stays empty if the request
    // succeeds without any setup data.
    std::optional<SetupObj> setup;
    run([&](Outcome& o) {
        RKSHttpRequest::getSetupInfoWithOS(
            1,
            [&](qint64, const QString&, const std::optional<SetupObj>& s) {
                setup = s;
                o.succeed("");
            },
            o.failed());
    });
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->AppLastVersion, "1.0.0");
}

// The records of the customer's four lists made before `moment` (whole seconds), by kind.
QList<qsizetype> recordsBefore(const CustomerDetailEntity& customer, qint64 moment) {
    const auto before = [moment](const auto& records) {
        return qsizetype(std::count_if(records.cbegin(), records.cend(),
                                       [moment](const auto& record) { return record.time < moment; }));
    };
    // The order is fixed: orders, contacts, notes, deals. The test below picks the contacts by
    // index 1.
    return {before(customer.orderdetails), before(customer.contactdetails), before(customer.clienttracedetails),
            before(customer.turnoverdetails)};
}

// A customer worked for a long time: the records added before a moment come in the detail, of
// every kind, most contacts the salesperson's own.
TEST_F(FakeSalesEndpointsTest, ALongWorkedCustomersOlderRecordsComeInTheDetail) {
    const qint64 cid = customers().first().id;
    const std::optional<CustomerDetailEntity> before = detail(cid);
    ASSERT_TRUE(before);
    // Lies 400 days before the first listed contact; the next check confirms that no record of any
    // kind is older, so whatever is found before this moment later on was added by the test.
    const qint64 moment = before->contactdetails.first().time - kDaySeconds * 400;
    ASSERT_EQ(recordsBefore(*before, moment), QList<qsizetype>({0, 0, 0, 0})) << "a moment before them all";
    // The batches add up on the same customer, giving totals of 0, 1, 6 and 606. The 0 shows that
    // an empty batch adds nothing.
    const int counts[] = {0, 1, 5, 600};
    int total = 0;
    // A fixed seed makes the generated records the same on each run; the generator is shared by
    // the passes, so later batches continue its sequence.
    QRandomGenerator random(3);
    for (const int count : counts) {
        SCOPED_TRACE(count);
        total += count;
        server.withData([&](FakeData& data) {
            // addOlderRecords takes its limit in milliseconds, whereas moment is in seconds.
            FakeSalesHistory::addOlderRecords(data, cid, count, moment * 1000, random);
        });
        const std::optional<CustomerDetailEntity> after = detail(cid);
        ASSERT_TRUE(after);
        const QList<qsizetype> older = recordsBefore(*after, moment);
        EXPECT_EQ(std::accumulate(older.cbegin(), older.cend(), qsizetype(0)), total);
        // The growth of the contact list must equal the number of contacts before moment, so none
        // of the added ones may fall after it.
        EXPECT_EQ(after->contactdetails.size() - before->contactdetails.size(), older.at(1));
        // With fewer than five records the four kinds need not all appear, so this is checked only
        // for the totals 6 and 606.
        if (total >= 5)
            EXPECT_TRUE(std::all_of(older.cbegin(), older.cend(), [](qsizetype n) { return n > 0; }));
        const auto own = std::count_if(after->contactdetails.cbegin(), after->contactdetails.cend(),
                                       [moment](const ContactDetailEntity& c) {
                                           return c.time < moment && c.srcSalesID == kDemoUserId;
                                       });
        // At least half of the added contacts must be the salesperson's own. Doubling the count
        // avoids a division and also holds when there are none, as 0 >= 0.
        EXPECT_GE(own * 2, older.at(1));
    }
}

} // namespace
