#include "RequestsFixture.h"

#include "data/net/NetNotifications.h"
#include "data/store/DBHelper.h"
#include "data/store/PendingMessageDB.h"
#include "data/net/UserInfo.h"
#include "fakeserver/FakeSalesHistory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "support/RecordedRefusals.h"

#include <QDir>
#include <QJsonDocument>

namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QStringList sentKeys(const FakeRequest& request) {
    QStringList keys = request.json.keys();
    keys.removeAll("_appid");
    keys.removeAll("userToken");
    keys.sort();
    return keys;
}

using RequestEdgesTest = RequestsFixture;

TEST_F(RequestEdgesTest, AnEmptyOrUnmappableReplyIsAFailureWhereARecordIsExpected) {
    struct Case {
        const char* name;
        QString path;
        std::function<void(Outcome&)> send;
        FakeReply reply;
    };
    auto succeed = [](Outcome& o) { return [&o](const auto&) { o.succeed("record"); }; };
    const Case cases[] = {
        {"detail, empty list", "getclientinfocps",
         [&](Outcome& o) { RKSHttpRequest::getDetailWithSid(1001, 7, succeed(o), o.failed()); },
         FakeReply::list({})},
        {"detail, no result", "getclientinfocps",
         [&](Outcome& o) { RKSHttpRequest::getDetailWithSid(1001, 7, succeed(o), o.failed()); },
         FakeReply::ok()},
        {"detail, a list that is no list", "getclientinfocps",
         [&](Outcome& o) { RKSHttpRequest::getDetailWithSid(1001, 7, succeed(o), o.failed()); },
         FakeReply::list({json(R"({"cid": 7, "orderdetail": "none"})")})},
        {"deal, empty list", "getdealinfo",
         [&](Outcome& o) { RKSHttpRequest::getDealSuccessDetailWithID(55, succeed(o), o.failed()); },
         FakeReply::list({})},
        {"deal, entry is no object", "getdealinfo",
         [&](Outcome& o) { RKSHttpRequest::getDealSuccessDetailWithID(55, succeed(o), o.failed()); },
         FakeReply::list({QJsonValue(55)})},
        {"notice, entry is no object", "getnoticebyid",
         [&](Outcome& o) { RKSHttpRequest::getSystemNoticeDetailWithSid(1001, 3, succeed(o), o.failed()); },
         FakeReply::list({QJsonValue(3)})},
        {"colleagues, an entry that does not map", "getlist",
         [&](Outcome& o) {
             RKSHttpRequest::getSalesListWithSid(
                 1001, 0, 1, 1000, [&o](const QList<SalesData>&, qint64, qint64) { o.succeed("list"); },
                 o.failed());
         },
         FakeReply::list({json(R"({"sid": 1})"), QJsonValue()})},
        {"set-up information that does not map", "getappparam",
         [&](Outcome& o) {
             RKSHttpRequest::getSetupInfoWithOS(
                 1, [&o](qint64, const QString&, const std::optional<SetupObj>&) { o.succeed("setup"); },
                 o.failed());
         },
         FakeReply::list({json(R"({"isforce": {}})")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.addEndpoint(c.path, [reply = c.reply](const FakeRequest&, FakeData&) { return reply; });
        const Outcome outcome = run(c.send);
        EXPECT_EQ(outcome.callbacks, 1);
        EXPECT_EQ(outcome.failure, "系统错误，请稍后再试");
    }
}

TEST_F(RequestEdgesTest, EmptyListsWhereNoRecordIsRequiredAreSuccesses) {
    for (const char* path :
         {"getappparam", "AddTemplate", "getbrandandseries", "getclientanalysedata", "getnoticebyid"}) {
        server.addEndpoint(path, [](const FakeRequest&, FakeData&) { return FakeReply::list({}); });
    }
    const Outcome setup = run([](Outcome& o) {
        RKSHttpRequest::getSetupInfoWithOS(
            1,
            [&o](qint64, const QString&, const std::optional<SetupObj>& s) {
                o.succeed(s ? "setup" : "none");
            },
            o.failed());
    });
    EXPECT_EQ(setup.value, "none");
    const Outcome templateId = run([](Outcome& o) {
        RKSHttpRequest::editTempleWithContent(
            "x", 0, 2, 1001, [&o](qint64 id) { o.succeed(QString::number(id)); }, o.failed());
    });
    EXPECT_EQ(templateId.value, "0");
    const Outcome makers = run([](Outcome& o) {
        RKSHttpRequest::getSeriesListSuccess(
            [&o](const SeriesData& d) { o.succeed(QString::number(d.fctEntityList.size())); }, o.failed());
    });
    EXPECT_EQ(makers.value, "0");
    const Outcome evaluation = run([](Outcome& o) {
        RKSHttpRequest::getClientAnalyseDataWithsId(
            1001, 7, 88, [&o](const MAnalyseData& a) { o.succeed(QString::number(a.analyseDatas.size())); },
            o.failed());
    });
    EXPECT_EQ(evaluation.value, "0");
    // A notice that is not there is shown as an empty page.
    const Outcome notice = run([](Outcome& o) {
        RKSHttpRequest::getSystemNoticeDetailWithSid(
            1001, 3,
            [&o](const std::optional<SystemNoticeDataEntity>& n) { o.succeed(n ? "notice" : "none"); },
            o.failed());
    });
    EXPECT_EQ(notice.value, "none");
}

TEST_F(RequestEdgesTest, OptionalProfileKeysAndTheDealPhotoAreLeftOutWhenEmpty) {
    CustomerDetailEntity bare;
    bare.cid = 7;
    bare.qq = "";
    CustomerDetailEntity full = bare;
    full.telphone = "010-62000000";
    full.qq = "12345";
    full.wechat = "w";
    const QStringList tenKeys{
        "budget",           "cid",        "customername", "customerphone", "customersex",
        "drivingyearstate", "haslicence", "scarbuystate", "scarfondtype",  "sid"};
    for (const auto& [customer, keys] :
         {std::pair{bare, tenKeys}, std::pair{full, tenKeys + QStringList{"qq", "telphone", "wechat"}}}) {
        run([&](Outcome& o) {
            RKSHttpRequest::postCustomerInfoWithSid(
                1001, customer, [&o](const QString& m) { o.succeed(m); }, o.failed());
        });
        const auto request = server.lastRequest("updateorinsertclientinfo");
        QStringList expected = keys;
        expected.sort();
        EXPECT_EQ(sentKeys(*request), expected);
        EXPECT_EQ(request->json["haslicence"], 0) << "a choice the record lacks goes as 0";
    }

    for (const QString& photo : {QString(), QStringLiteral("/9j/4AAQ")}) {
        run([&](Outcome& o) {
            RKSHttpRequest::postClinchDealWithSid(
                1001, 0, 0, "13800000007", "LSVAB12C3D4E56789", photo, "2015-06-01", 1, "星驰汽车", 101,
                "星驰岚途", 1011, "2015款", [&o](const QString& m) { o.succeed(m); }, o.failed());
        });
        const auto request = server.lastRequest("updateorinserttracerecord");
        EXPECT_EQ(sentKeys(*request).size(), photo.isEmpty() ? 13 : 14);
        EXPECT_EQ(request->hasParam("filestream"), !photo.isEmpty());
        EXPECT_EQ(request->json["id"], 0);
        EXPECT_EQ(request->json["traceid"], 0);
    }
}

TEST_F(RequestEdgesTest, ATemplateWithoutContentSendsAnEmptyText) {
    run([](Outcome& o) {
        RKSHttpRequest::editTempleWithContent(
            QString(), 0, 2, 1001, [&o](qint64) { o.succeed(""); }, o.failed());
    });
    const QJsonValue content = server.lastRequest("AddTemplate")->json["content"];
    EXPECT_TRUE(content.isString());
    EXPECT_EQ(content.toString(), "");
}

TEST_F(RequestEdgesTest, AnAcceptedQrCodeTellsEveryListenerEvenWithoutASuccessCallback) {
    QObject owner;
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, kCodeVertifySuccessNotification,
                                                    [&](const Notification&) { ++posted; });
    server.setFault("verifyclientcode", FakeFault::refusal(1, "客户识别码错误").only(1));
    const Outcome refused =
        run([](Outcome& o) { RKSHttpRequest::getUserCodeWithSid(1001, "x", nullptr, o.failed()); });
    EXPECT_EQ(refused.failure, "客户识别码错误");
    EXPECT_EQ(posted, 0);

    RKSHttpRequest::getUserCodeWithSid(1001, FakeSalesHistory::kDemoPurchaseCode, nullptr, nullptr);
    EXPECT_TRUE(waitFor([&] { return posted == 1; }));
}

TEST_F(RequestEdgesTest, CallsThatSendTheSessionsIdNeedASignedInUser) {
    UserInfo::setUser(std::nullopt);
    const std::function<void(RKSHttpRequest::MessageFailure)> calls[] = {
        [](auto f) { RKSHttpRequest::getToDoListSuccess(nullptr, f); },
        [](auto f) { RKSHttpRequest::getDealSuccessDetailWithID(1, nullptr, f); },
        [](auto f) { RKSHttpRequest::getAppConf(nullptr, f); },
        [](auto f) { RKSHttpRequest::setAppConf(nullptr, f); },
        [](auto f) { RKSHttpRequest::getSeriesListSuccess(nullptr, f); },
        [](auto f) { RKSHttpRequest::getSpecList(101, nullptr, f); },
    };
    for (const auto& call : calls) {
        std::optional<QString> failure;
        call([&](const QString& message) { failure = message; });
        EXPECT_EQ(failure, "Not Login.") << "at once";
    }

    const Outcome setup = run([](Outcome& o) {
        RKSHttpRequest::getSetupInfoWithOS(
            1, [&o](qint64, const QString&, const std::optional<SetupObj>&) { o.succeed(""); }, o.failed());
    });
    EXPECT_TRUE(setup.value);
    ASSERT_EQ(server.receivedRequests().size(), 1) << "only the set-up request went out";
    EXPECT_EQ(server.receivedRequests()[0].param("sid"), "0");
}

// The pending leads with the user's database open, as after a sign-in.
class PendingLeadsTest : public RequestsFixture {
protected:
    void SetUp() override {
        RequestsFixture::SetUp();
        const QString directory = QDir(Paths::home()).filePath(FakeData::kDemoPhone);
        QDir().mkpath(directory);
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(directory));
        PendingMessageEntity old;
        old.cid = 42;
        old.name = "旧线索";
        ASSERT_TRUE(store()->addCustomerList({old}));
    }
    void TearDown() override { DBHelper::sharedInstance()->Close(); }

    static std::shared_ptr<PendingMessageDB> store() {
        return DBHelper::sharedInstance()->pendingMessageDB();
    }
    static QList<qint64> storedIds() {
        QList<qint64> ids;
        for (const PendingMessageEntity& lead : store()->getAllCustomers())
            ids.append(lead.cid);
        return ids;
    }

    Outcome fetch() {
        return run([this](Outcome& o) {
            RKSHttpRequest::getToDoListSuccess(
                [this, &o](const QList<PendingMessageEntity>& leads) {
                    QStringList ids;
                    for (const auto& lead : leads)
                        ids.append(QString::number(lead.cid));
                    storedAtSuccess = storedIds();
                    o.succeed(ids.join(','));
                },
                o.failed());
        });
    }

    QList<qint64> storedAtSuccess;
};

TEST_F(PendingLeadsTest, ASuccessReplacesTheStoreBeforeTheCallerGetsTheLeads) {
    const Outcome outcome = fetch();
    const QList<FakeLead> leads = server.withData([](FakeData& data) { return data.leads; });
    QStringList expected;
    QList<qint64> ids;
    for (const FakeLead& lead : leads) {
        expected.append(QString::number(lead.id));
        ids.append(lead.id);
    }
    EXPECT_EQ(outcome.value, expected.join(','));
    EXPECT_EQ(storedAtSuccess, ids);
    EXPECT_EQ(storedIds(), ids);
}

// A result of null is the server's "no leads"; an empty list is a sound list of none.
TEST_F(PendingLeadsTest, AnEmptyListOrANullResultEmptiesTheStore) {
    for (const FakeReply& reply : {FakeReply::list({}), FakeReply::ok()}) {
        ASSERT_TRUE(store()->addCustomerList({PendingMessageEntity()}));
        server.addEndpoint("getuntreatedclientlist",
                           [reply](const FakeRequest&, FakeData&) { return reply; });
        EXPECT_EQ(fetch().value, "");
        EXPECT_TRUE(storedIds().isEmpty());
    }
}

TEST_F(PendingLeadsTest, AFailureOrAReplyForAnEndedSessionLeavesTheStoreAlone) {
    server.setFault("getuntreatedclientlist", FakeFault::dropConnection());
    EXPECT_EQ(fetch().failure, "网络不给力，请稍后再试");
    EXPECT_EQ(storedIds(), QList<qint64>{42});
    server.clearFaults();

    server.setFault("getuntreatedclientlist", FakeFault::hold().only(1));
    Outcome late;
    RKSHttpRequest::getToDoListSuccess([&](const QList<PendingMessageEntity>&) { late.succeed(""); },
                                       late.failed());
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getuntreatedclientlist") == 1; }));
    MUserInfo other = *UserInfo::User();
    other.userId = 2002;
    UserInfo::setUser(other);
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return late.done(); }));
    EXPECT_EQ(late.failure, "Not Login.");
    EXPECT_EQ(storedIds(), QList<qint64>{42});
}

// A reply whose list the device must not keep fails like an unusable reply and leaves the
// stored leads; a list with some bad entries is kept without them. Each is logged with why.
TEST_F(PendingLeadsTest, OnlyASoundListReplacesTheStoredLeadsAndEveryRefusalIsLogged) {
    QJsonArray repeated;
    for (int i = 0; i < 100000; ++i)
        repeated.append(json(R"({"cid": 7, "name": "重复"})"));
    const struct {
        const char* name;
        FakeReply reply;
        std::optional<QString> delivered; // the cids handed over; nothing for a failure
        QList<qint64> stored;
        QStringList logged; // the start of each line written, after "pending leads: "
    } cases[] = {
        {"a result without a list", FakeReply::ok(QJsonObject{}), std::nullopt, {42}, {"the result holds no list"}},
        {"a result whose list is null",
         FakeReply::ok(QJsonObject{{"list", QJsonValue::Null}}),
         std::nullopt,
         {42},
         {"the result holds no list"}},
        {"leads that all fail to map",
         FakeReply::list(QJsonDocument::fromJson(R"([null, {"cid": [1]}, {"cid": "abc"}])").array()),
         std::nullopt,
         {42},
         {"3 skipped in a list of 3 leads: lead 0", "none of the 3 leads is usable"}},
        {"leads given as {}",
         FakeReply::list(QJsonDocument::fromJson("[{}, {}]").array()),
         std::nullopt,
         {42},
         {"2 skipped in a list of 2 leads: lead 0 has no positive cid", "none of the 2 leads is usable"}},
        {"a lead repeated 100,000 times",
         FakeReply::list(repeated),
         std::nullopt,
         {42},
         {"100000 leads, more than 10000"}},
        {"good leads beside bad ones",
         FakeReply::list(QJsonDocument::fromJson(R"([{"cid": 7}, {}, {"cid": 8}, {"cid": 7}, {"cid": -1}])").array()),
         "7,8",
         {7, 8},
         {"3 skipped in a list of 5 leads: lead 1 has no positive cid (0); lead 3 repeats cid 7; lead 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store()->replaceCustomerList({PendingMessageEntity::fromJson({{"cid", 42}}).value()}));
        server.addEndpoint("getuntreatedclientlist",
                           [reply = c.reply](const FakeRequest&, FakeData&) { return reply; });
        const RecordedRefusals refusals;
        const Outcome outcome = fetch();
        EXPECT_EQ(outcome.value, c.delivered);
        EXPECT_EQ(outcome.failure.has_value(), !c.delivered.has_value());
        if (!c.delivered) {
            EXPECT_EQ(outcome.failure, "系统错误，请稍后再试");
        }
        EXPECT_EQ(storedIds(), c.stored);
        const QStringList lines = refusals.lines();
        ASSERT_EQ(lines.size(), c.logged.size()) << lines.join("\n").toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith("pending leads: " + c.logged[i])) << lines[i].toStdString();
    }
}

TEST_F(PendingLeadsTest, AReplyNoLongerWantedIsDroppedUnheardAndNotStored) {
    // Answers that arrive once the caller has moved on: a list and a failure.
    for (const FakeFault& fault : {FakeFault::hold().only(1), FakeFault::status(500).only(1)}) {
        server.setFault("getuntreatedclientlist", fault);
        bool heard = false;
        bool asked = false;
        RKSHttpRequest::getToDoListSuccess([&](const QList<PendingMessageEntity>&) { heard = true; },
                                           [&](const QString&) { heard = true; },
                                           [&] { return !(asked = true); });
        if (fault.kind == FakeFault::Kind::Hold) {
            ASSERT_TRUE(waitFor([&] { return server.heldCount("getuntreatedclientlist") == 1; }));
            server.releaseHeld();
        }
        ASSERT_TRUE(waitFor([&] { return asked; }));
        // Whatever was queued behind the reply has run once a later read answers.
        EXPECT_EQ(storedIds(), QList<qint64>{42});
        EXPECT_FALSE(heard);
    }
}

} // namespace
