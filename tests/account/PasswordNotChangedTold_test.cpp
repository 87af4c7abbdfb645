#include "account/ChangePwdViewController.h"
#include "account/UserCenterFixture.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/sync/SessionDraft.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QStringList>

#include <ostream>
#include <string>
#include <utility>

// A password change the server refuses with the end of the session changed nothing, and the
// salesperson who sent it is told to sign in with the password they had. The refusal may come
// late: once someone signed in after the change went, the message is not theirs, and nobody is
// told.

namespace {

const QString kChangePath = QStringLiteral("changepasswordext");

enum class Meanwhile { Nothing, SameSalespersonAnew, Colleague };

struct LateRefusal {
    const char* name;
    Meanwhile meanwhile;
    int told; // how many times the message is told
};

void PrintTo(const LateRefusal& c, std::ostream* out) {
    *out << c.name;
}

class PasswordNotChangedTold : public UserCenterFixture, public testing::WithParamInterface<LateRefusal> {
protected:
    void SetUp() override {
        UserCenterFixture::SetUp();
        NotificationCenter::defaultCenter().addObserver(&listener, kInputKeptNotification,
                                                        [this](const Notification& note) {
                                                            told.append(note.object.toString());
                                                        });
        open();
        tapRow(3);
        screen = qobject_cast<ChangePwdViewController*>(top());
        ASSERT_NE(screen, nullptr);
    }

    // Signs the salesperson out as the sign-out button does, and `phone` in.
    void signOutAndIn(const QString& phone) {
        bool answered = false;
        RKSHttpRequestLogin::logoutForUser(
            UserInfo::User(), [&](const MResponseObj&) { answered = true; }, [&](const QString&) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered && !UserInfo::isLogin(); }));
        signInThroughServer(phone);
    }

    static int operations() { return RKSHttpRequestClient::APPClient()->client()->operationCount(); }

    QObject listener;
    QStringList told;
    ChangePwdViewController* screen = nullptr;
};

TEST_P(PasswordNotChangedTold, OnlyWhileTheSessionItWentUnderStands) {
    const LateRefusal& c = GetParam();
    for (const auto& [field, text] : {std::pair{screen->txfOriginalPassword(), QString(FakeData::kDemoPassword)},
                                      std::pair{screen->txfNewPassword(), QStringLiteral("xin2024ab")},
                                      std::pair{screen->txfVerifyPassword(), QStringLiteral("xin2024ab")}}) {
        Ui::typeInto(field, text);
    }
    // The server has ended the session; its -200 to the change waits until the test lets it go.
    server.withData([](FakeData& data) {
        data.userByPhone(FakeData::kDemoPhone)->token.clear();
        return 0;
    });
    server.setFault(kChangePath, FakeFault::hold().only(1));
    Finger::tap(screen->rightButton()->customView());
    Clock::advance(ChangePwdViewController::kCheckDelay);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(kChangePath) == 1; }));

    switch (c.meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::SameSalespersonAnew:
        ASSERT_NO_FATAL_FAILURE(signOutAndIn(FakeData::kDemoPhone));
        break;
    case Meanwhile::Colleague: {
        const QString colleague = server.withData([](FakeData& data) {
            return data.colleaguesOf(data.userByPhone(FakeData::kDemoPhone)->id).first().phone;
        });
        ASSERT_NO_FATAL_FAILURE(signOutAndIn(colleague));
        break;
    }
    }
    // Every other request is answered; the change alone waits.
    ASSERT_TRUE(waitFor([] { return operations() == 1; }));
    ASSERT_EQ(told.count(ChangePwdViewController::kNotChangedMessage), 0) << "nothing is told before the answer";

    server.releaseHeld(kChangePath);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(kChangePath) == 0 && operations() == 0; }));
    EXPECT_EQ(told.count(ChangePwdViewController::kNotChangedMessage), c.told) << c.name;
    EXPECT_EQ(server.receivedRequests(kChangePath).size(), 1);
}

const LateRefusal kLateRefusals[] = {
    {"the session it went under stands", Meanwhile::Nothing, 1},
    {"the same salesperson signed in anew", Meanwhile::SameSalespersonAnew, 0},
    {"a colleague signed in", Meanwhile::Colleague, 0},
};

INSTANTIATE_TEST_SUITE_P(Sessions, PasswordNotChangedTold, testing::ValuesIn(kLateRefusals),
                         [](const testing::TestParamInfo<LateRefusal>& info) {
                             switch (info.param.meanwhile) {
                             case Meanwhile::Nothing:
                                 return std::string("SameSession");
                             case Meanwhile::SameSalespersonAnew:
                                 return std::string("SameSalespersonSignedInAnew");
                             case Meanwhile::Colleague:
                                 return std::string("ColleagueSignedIn");
                             }
                             return std::string("Unknown");
                         });

} // namespace
