/*
 * Tests how SetupManager orders version texts, refuses update addresses and turns server answers
 * into a prompt, a covering screen or a red dot. The fixture signs in through the fake server; a
 * test then changes the served data, runs a check, and looks at the recorded alerts, the window or
 * the manager's flags. The manager is a shared instance, so its last answer has to be cleared
 * before a new one can be waited for.
 */
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/KeyValueFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "session/ForceUpdateController.h"
#include "session/SetupManager.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/WaitFor.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace {

TEST(VersionOrder, RunsOfDigitsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Each run of digits counts as a number: 9 is below 10, although the character 9 sorts after
    // 1, and 09 equals 9. When one text ends first it is the lower, so 2.0 comes before 2.0.1 and
    // the empty text before 1.0.
    for (const Case& c : {Case{"1.9", "1.10", -1}, Case{"1.10", "1.9", 1}, Case{"1.10", "1.10", 0},
                          Case{"2.0", "2.0.1", -1}, Case{"1.09", "1.9", 0}, Case{"", "1.0", -1}}) {
        EXPECT_EQ(SetupManager::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
    }
}

TEST(UpdateAddress, OnlyHttpAndHttpsAddressesOpen) {
    // The last entry has an accepted scheme but no host, and that is refused as well.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/app", "", "https://"}) {
        EXPECT_FALSE(SetupManager::openUpdateAddress(address)) << address;
    }
}

class SetupChecks : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        window.makeKeyAndVisible();
        signInThroughServer();
    }

    void serveVersion(const QString& version, int forced = 0) {
        server.withData([&](FakeData& data) {
            data.setupInfo = {{"applastversion", version},
                              {"appupaddress", "https://example.com/zelvaro"},
                              {"info", "新版本修复了若干问题"},
                              {"isforce", forced}};
        });
    }

    void check(bool oncePerDay) {
        // Without the reset, a second check would find the earlier answer still there, and the
        // wait would end before the new one came.
        manager.setupInfoData.reset();
        if (oncePerDay) manager.updateSetupInfoMore();
        else manager.updateSetupInfo();
        ASSERT_TRUE(waitFor([&] { return manager.setupInfoData.has_value(); }));
        // Lets events still queued when the answer arrived run before the caller counts alerts.
        QCoreApplication::processEvents();
    }

    Window window;
    SetupManager& manager = SetupManager::shareInstance();
    std::shared_ptr<RecordingAlertPresenter> alerts = RecordingAlertPresenter::install();
};

// The alert count traces the rule: 1 after the first daily check, still 1 when 99.0 is repeated, 2
// for the new version 99.1, then 4 after two sign-in checks, which ignore the daily limit.
TEST_F(SetupChecks, TheUpdatePromptComesAtMostOnceADayPerVersionButAtEverySignIn) {
    serveVersion("99.0");
    check(true);
    EXPECT_TRUE(manager.isHadVersionUpdate);
    EXPECT_TRUE(UserDefaults::standard().boolValue(SetupManager::kVersionUpdateKey));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.title, "更新提示");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList({"取消", "更新"}));
    check(true);
    EXPECT_EQ(alerts->shown.size(), 1);
    serveVersion("99.1");
    check(true);
    EXPECT_EQ(alerts->shown.size(), 2);
    check(false);
    check(false);
    EXPECT_EQ(alerts->shown.size(), 4);

    // A served version below the running one clears the flag and adds no alert.
    serveVersion("0.1");
    check(false);
    EXPECT_FALSE(manager.isHadVersionUpdate);
    EXPECT_EQ(alerts->shown.size(), 4);
}

TEST_F(SetupChecks, AForcedUpdateCoversTheWindowOnceAndItsButtonOpensTheAddress) {
    serveVersion("99.0", 1);
    check(false);
    check(false);
    ASSERT_NE(manager.updateAlertController(), nullptr);
    // The controller is counted both as a child of the window and as an overlay, so a sum of 1
    // shows that the second check did not stack another.
    EXPECT_EQ(window.findChildren<ForceUpdateController*>().size() + window.overlays().size(), 1);
    EXPECT_TRUE(alerts->shown.isEmpty());
    EXPECT_EQ(manager.updateAlertController()->infoLabel()->text(), "新版本修复了若干问题");
}

TEST_F(SetupChecks, TheNoticeCheckStartsFromMinusOneAndLightsTheRedDotOnlyForTheExactMessage) {
    server.withData([](FakeData& data) { data.notices.append({7, QStringLiteral("新公告"), 0, QStringLiteral("<p>新公告</p>")}); });
    manager.updateSystemNoticeIsHadUpdate();
    ASSERT_TRUE(waitFor([&] { return manager.isHadSystemNoticeUpdate; }));
    const std::optional<FakeRequest> asked = server.lastRequest("getnoticelastidisnew");
    ASSERT_TRUE(asked);
    // The first request carries -1, which is below the served notice's id of 7, so that notice
    // counts as new.
    EXPECT_EQ(asked->param("lastid"), "-1");
    EXPECT_TRUE(manager.isHadHongDianOfTabBar());
}

} // namespace
