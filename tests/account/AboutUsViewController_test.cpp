#include "account/AboutUsViewController.h"
#include "account/UserCenterFixture.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "log/Logger.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

namespace {

// The about page, opened from the user center's "关于我们" entry, with the signed-in user's
// database open for the log upload.
class AboutPage : public UserCenterFixture {
protected:
    void SetUp() override {
        UserCenterFixture::SetUp();
        ASSERT_TRUE(UserInfo::createUserDirectory());
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        open();
        tapRow(7);
        screen = qobject_cast<AboutUsViewController*>(top());
        ASSERT_NE(screen, nullptr);
        server.clearReceivedRequests();
    }

    void TearDown() override {
        // The shared logger ends what it began before the next test. A test that uploads waits
        // for its last answer; all that is left then are the overlay's close and dismiss, timers
        // of the test clock.
        Clock::advance(10);
        EXPECT_FALSE(Logger::shareInstance()->isUploading());
        DBHelper::sharedInstance()->Close();
        UserCenterFixture::TearDown();
    }

    // Presses the upload button and answers the alert it shows.
    void askToUpload(int button) {
        Finger::tap(screen->uploadButton());
        ASSERT_EQ(alerts->shown.size(), 1);
        alerts->tap(0, button);
    }

    AboutUsViewController* screen = nullptr;
};

TEST(AboutVersion, TheVersionReadsAsAVBeforeTheShortVersion) {
    EXPECT_EQ(AboutUsViewController::versionText(QStringLiteral("2.1.0")), "V2.1.0");
}

TEST_F(AboutPage, ShowsTheInstalledShortVersionAndAsksBeforeUploading) {
    EXPECT_EQ(screen->title(), "关于我们");
    EXPECT_EQ(screen->LocalVersionLabel()->text(), "V" + BundleInfo::shortVersion());
    ScreenShots::save(&window, QStringLiteral("user_center_about"));
    askToUpload(1);
    const AlertPresenter::Alert& asked = alerts->shown[0].alert;
    EXPECT_EQ(asked.title, "上传日志");
    EXPECT_EQ(asked.message, "操作日志上传仅用于排查客户端的问题，上传可能需要几分钟。\n"
                             "在上传日志前，请您确认已经和Morvane的技术人员取得联系。");
    EXPECT_EQ(asked.buttons, (QStringList{"确定", "取消"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Logger::shareInstance()->isUploading()) << "取消 sends nothing";
    EXPECT_TRUE(server.receivedRequests("uploadlog").isEmpty());
}

TEST_F(AboutPage, ConfirmingUploadsTheLogInGroupsOfAHundred) {
    for (int i = 0; i < 150; ++i) {
        Logger::shareInstance()->logOperateType(1, QStringLiteral("客户详情"),
                                                QStringLiteral("第%1条").arg(i), QString());
    }
    askToUpload(0);
    ASSERT_TRUE(waitFor([] { return Logger::shareInstance()->uploadProgress() == 1.0; }))
        << "the app handled both groups' answers";
    ASSERT_EQ(server.withData([](FakeData& data) { return data.logUploads.size(); }), 2);
    const QList<qsizetype> sizes = server.withData([](FakeData& data) {
        QList<qsizetype> counted;
        for (const FakeLogUpload& group : data.logUploads) {
            counted << group.data.size();
        }
        return counted;
    });
    EXPECT_EQ(sizes, (QList<qsizetype>{100, 51})) << "150 lines and the device entry";
}

} // namespace
