#include "data/sync/SessionDraft.h"

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/FakeServerFixture.h"
#include "support/RecordingAlertPresenter.h"
#include "support/WaitFor.h"

#include <optional>

// A screen's send through SessionDraft keeps the input before the request goes out, for the
// salesperson who sent it; the server's answer or its refusal of the input ends it, for that
// salesperson whoever is signed in by then; a -200 or a lost answer leaves it. When the session
// ends, whichever request met the -200, every open screen's input typed and not sent is kept.
// Input kept because the session ended is told through one notification, never by the screen.

namespace {

class SessionDraftTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        alerts = RecordingAlertPresenter::install();
        NotificationCenter::defaultCenter().addObserver(&observer, kInputKeptNotification,
                                                        [this](const Notification& note) {
                                                            told.append(note.object.toString());
                                                        });
        signInThroughServer();
    }

    void TearDown() override { AlertPresenter::setCurrent(nullptr); }

    static ScreenDraft typedTemplate(const QString& text) {
        ScreenDraft typed;
        typed.fields.insert(QStringLiteral("text"), text);
        typed.picture = QByteArray("\xff\xd8 a photo", 10);
        return typed;
    }

    // What the screen heard of a send; shared with the callbacks, which may outlive a case.
    struct Heard {
        std::optional<QString> shown;
        bool answered = false;
    };

    // Saves a template through `draft`.
    static std::shared_ptr<Heard> sendTemplate(const SessionDraft& draft, const ScreenDraft& typed,
                                               qint64 templateId = 0) {
        auto heard = std::make_shared<Heard>();
        const SessionDraft::Send send = draft.send(typed);
        RKSHttpRequestSettings::editTempleWithContent(
            typed.fields.value("text").toString(), templateId, 2, UserInfo::signedInUserId(),
            send.success([heard](qint64) { heard->answered = true; }),
            send.failure([heard](const QString& message) {
                heard->shown = message;
                heard->answered = true;
            }));
        return heard;
    }

    // A request other than the screen's meets the end of the session: answered -200 by a fault,
    // or because the server no longer knows the token.
    void anotherRequestMeetsTheEnd(bool byFault = true) {
        if (byFault) {
            server.setFault("getnoticelistforpage", FakeFault::sessionExpired().only(1));
        }
        auto done = std::make_shared<bool>(false);
        RKSHttpRequestSettings::getSystemNoticeWithSid(
            UserInfo::signedInUserId(), -1, [done](const QList<SystemNoticeDataEntity>&) { *done = true; },
            [done](const QString&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return *done; }));
    }

    QString colleaguePhone() {
        const qint64 me = UserInfo::signedInUserId();
        return server.withData([me](FakeData& data) { return data.colleaguesOf(me).first().phone; });
    }

    std::shared_ptr<RecordingAlertPresenter> alerts;
    QObject observer;
    QStringList told;
};

TEST_F(SessionDraftTest, TheSendKeepsTheInputFirstAndItsAnswerAloneEndsIt) {
    const QString network = RKSHttpRequestClient::kNetworkMessage;
    const struct {
        const char* name;
        std::optional<FakeFault> fault;
        bool keptAfter;
        bool answerLost;
        std::optional<QString> shown;
        QStringList told;
    } cases[] = {
        {"accepted", std::nullopt, false, false, std::nullopt, {}},
        {"the session ended", FakeFault::sessionExpired(), true, false, std::nullopt, {SessionDraft::kKeptMessage}},
        {"the template refused", FakeFault::refusal(1, QStringLiteral("模板内容不合规")), false, false,
         QStringLiteral("模板内容不合规"), {}},
        {"the connection dropped", FakeFault::dropConnection(), true, true, network, {}},
        {"stored, then the connection dropped", FakeFault::actThenDrop(), true, true, network, {}},
        {"a reply that is not the server's", FakeFault::missingResult(), true, true,
         RKSHttpRequestClient::kSystemMessage, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInThroughServer();
        told.clear();
        const SessionDraft draft(QStringLiteral("smsTemplate/0"));
        const ScreenDraft typed = typedTemplate(QStringLiteral("周末到店有礼"));
        server.clearFaults();
        if (c.fault) {
            server.setFault("AddTemplate", c.fault->only(1));
        }

        const auto heard = sendTemplate(draft, typed);
        EXPECT_EQ(draft.kept(), typed) << "kept before the request goes out";
        ASSERT_TRUE(waitFor([&] { return heard->answered || !told.isEmpty(); }));
        QCoreApplication::processEvents();

        EXPECT_EQ(heard->shown, c.shown);
        EXPECT_EQ(told, c.told);
        // After a -200 the kept input waits for its salesperson's next sign-in.
        signInThroughServer();
        const std::optional<ScreenDraft> kept = draft.kept();
        ASSERT_EQ(kept.has_value(), c.keptAfter);
        if (kept) {
            EXPECT_TRUE(kept->sameAs(c.answerLost ? SessionDraft::withAnswerLost(typed) : typed));
        }

        signInThroughServer(colleaguePhone());
        EXPECT_EQ(draft.kept(), std::nullopt) << "another salesperson never gets it";
        signInThroughServer();
        draft.forget();
        EXPECT_EQ(draft.kept(), std::nullopt) << "back ends it";
    }
}

TEST_F(SessionDraftTest, AnAnswerAfterTheSenderLeftSettlesTheSendersInputAlone) {
    const struct {
        const char* name;
        bool serverEndsTheSession; // else only another request is answered -200
        qint64 templateId;         // one the server does not hold is refused
        bool keptForTheSender;
    } cases[] = {
        {"accepted", false, 0, false},
        {"the session ended", true, 0, true},
        {"the template refused", false, 987654321, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInThroughServer();
        told.clear();
        const QString colleague = colleaguePhone();
        const SessionDraft draft(QStringLiteral("smsTemplate/%1").arg(c.templateId));
        const ScreenDraft typed = typedTemplate(QStringLiteral("老客户转介绍有礼"));
        server.clearFaults();
        server.setFault("AddTemplate", FakeFault::actLate().only(1));
        const auto heard = sendTemplate(draft, typed, c.templateId);
        ASSERT_TRUE(waitFor([&] { return server.heldCount("AddTemplate") == 1; }));

        // Another request meets the end of the session; the salesperson answers the alert and
        // a colleague signs in before the send's answer comes.
        if (c.serverEndsTheSession) {
            server.withData([](FakeData& data) { data.userByPhone(FakeData::kDemoPhone)->token.clear(); });
        }
        const qsizetype alertsBefore = alerts->shown.size();
        ASSERT_NO_FATAL_FAILURE(anotherRequestMeetsTheEnd(!c.serverEndsTheSession));
        ASSERT_EQ(alerts->shown.size(), alertsBefore + 1);
        alerts->tap(alertsBefore, 0);
        signInThroughServer(colleague);
        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return RKSHttpRequestClient::PushClient()->client()->operationCount() == 0; }));
        EXPECT_TRUE(told.isEmpty()) << "a colleague signed in hears nothing of it";

        EXPECT_EQ(draft.kept(), std::nullopt) << "the colleague's folder holds nothing";
        signInThroughServer();
        EXPECT_EQ(draft.kept().has_value(), c.keptForTheSender);
        draft.forget();
    }
}

TEST_F(SessionDraftTest, TheEndOfTheSessionKeepsWhatOpenScreensHoldUnsent) {
    const SessionDraft typedOn(QStringLiteral("customerProfile/1"));
    const SessionDraft untouched(QStringLiteral("customerProfile/2"));
    const SessionDraft closed(QStringLiteral("customerProfile/3"));
    const ScreenDraft loaded = typedTemplate(QStringLiteral("张三"));
    const ScreenDraft changed = typedTemplate(QStringLiteral("张三丰"));
    QObject typedScreen;
    QObject untouchedScreen;
    auto closedScreen = std::make_unique<QObject>();
    for (const SessionDraft* draft : {&typedOn, &untouched, &closed}) {
        draft->shows(loaded);
    }
    typedOn.keepWhileOpen(&typedScreen, [&] { return changed; });
    untouched.keepWhileOpen(&untouchedScreen, [&] { return loaded; });
    closed.keepWhileOpen(closedScreen.get(), [&] { return changed; });
    closedScreen.reset();

    ASSERT_NO_FATAL_FAILURE(anotherRequestMeetsTheEnd());
    EXPECT_EQ(told, QStringList{SessionDraft::kKeptMessage});
    EXPECT_EQ(typedOn.kept(), std::nullopt) << "nothing shows while the session is ending";

    signInThroughServer();
    EXPECT_EQ(typedOn.kept(), changed);
    EXPECT_EQ(untouched.kept(), std::nullopt) << "nothing new was typed there";
    EXPECT_EQ(closed.kept(), std::nullopt) << "a screen gone holds nothing";
    signInThroughServer(colleaguePhone());
    EXPECT_EQ(typedOn.kept(), std::nullopt);
    signInThroughServer();
    typedOn.forget();
}

} // namespace
