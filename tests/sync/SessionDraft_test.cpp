#include "data/sync/SessionDraft.h"

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "support/FakeServerFixture.h"
#include "support/RecordingAlertPresenter.h"
#include "support/WaitFor.h"

#include <optional>

// A screen's send through SessionDraft: only the server's end of the session the send went
// under keeps the input, for the salesperson who sent it; every other failure leaves the input
// on the screen alone and shows what went wrong.

namespace {

class SessionDraftTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        alerts = RecordingAlertPresenter::install();
        signInThroughServer();
    }

    void TearDown() override { AlertPresenter::setCurrent(nullptr); }

    // Sends a template through `draft` and answers the message the screen was given.
    static QString sendFailing(const SessionDraft& draft, const ScreenDraft& typed) {
        std::optional<QString> shown;
        RKSHttpRequestSettings::editTempleWithContent(
            typed.fields.value("text").toString(), 0, 2, UserInfo::signedInUserId(), [](qint64) {},
            draft.failure(typed, [&](const QString& message) { shown = message; }));
        EXPECT_TRUE(waitFor([&] { return shown.has_value(); }));
        return shown.value_or(QString());
    }

    std::shared_ptr<RecordingAlertPresenter> alerts;
};

TEST_F(SessionDraftTest, OnlyTheEndOfTheSessionKeepsTheInputAndTheScreenIsToldSo) {
    const struct {
        const char* name;
        FakeFault fault;
        bool kept;
        QString shown;
    } cases[] = {
        {"the session ended", FakeFault::sessionExpired(), true, SessionDraft::kKeptMessage},
        {"the template refused", FakeFault::refusal(1, QStringLiteral("模板内容不合规")), false,
         QStringLiteral("模板内容不合规")},
        {"the connection dropped", FakeFault::dropConnection(), false, RKSHttpRequestClient::kNetworkMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInThroughServer();
        const SessionDraft draft(QStringLiteral("smsTemplate/0"));
        ScreenDraft typed;
        typed.fields.insert(QStringLiteral("text"), QStringLiteral("周末到店有礼"));
        typed.picture = QByteArray("\xff\xd8 a photo", 10);
        server.setFault("AddTemplate", c.fault.only(1));

        EXPECT_EQ(sendFailing(draft, typed), c.shown);
        EXPECT_EQ(draft.kept(), c.kept ? std::optional<ScreenDraft>(typed) : std::nullopt);

        const qint64 sender = UserInfo::signedInUserId();
        const QString colleague =
            server.withData([sender](FakeData& data) { return data.colleaguesOf(sender).first().phone; });
        signInThroughServer(colleague);
        EXPECT_EQ(draft.kept(), std::nullopt) << "another salesperson never gets it";
        signInThroughServer();
        draft.forget();
        EXPECT_EQ(draft.kept(), std::nullopt);
    }
}

} // namespace
