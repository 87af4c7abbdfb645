/*
 * Runs whole log uploads from a Logger through a fake server and checks the requests, the final
 * signal and what the user sees. uploadLoggerEx() sends groups of a hundred one after the other,
 * while uploadLogger() sends all entries in one request and then plays a bar by the clock. Both
 * return at once and do their work as events are processed, so tests start an upload, wait for
 * uploadEnded and then look at the results. System version, clock, prompts and signed-in user are
 * shared state, which the fixture and the tests set and clear around each run.
 */
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyValueFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "app/TitledScreen.h"
#include "kit/base/BaseNavigationController.h"
#include "log/Logger.h"
#include "util/DeviceInfo.h"
#include "kit/widgets/ZRPrompt.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The demo salesperson signed in on a UTC+8 device on 1 June 2015, the about screen in the key
// window, and a logger that shows its outcome at once and keeps it on screen.
class LogUpload : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        // 10:00 in Shanghai is 02:00 UTC, so the local day and the UTC day that names the log file
        // are both 1 June.
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        signInThroughServer();
        // A copy, so that tests can still compare with the first user after another one has been
        // set.
        user = *UserInfo::User();
        ASSERT_TRUE(UserInfo::createUserDirectory());
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        window.setRootViewController(new BaseNavigationController(new TitledScreen(QStringLiteral("关于"))));
        window.makeKeyAndVisible();
        // Signing in has already caused requests and may have left prompts, and neither may count
        // in a test.
        server.clearReceivedRequests();
        clearPrompts();
    }

    void TearDown() override {
        clearPrompts();
        DBHelper::sharedInstance()->Close();
    }

    static void clearPrompts() {
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        // Empties the waiting list first; the call after the loop then hides the prompt on
        // display, which is not a waiting one. The loop ends only because each hide shortens the
        // list.
        while (prompt.isPromptInfoInWaittingList(ZRPromptTypes::OneLineOnlyEx)) {
            prompt.hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        }
        prompt.hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    }

    // `count` lines of today's file, numbered in "info".
    void writeLines(int count) {
        for (int i = 0; i < count; ++i) {
            logger.logOperateType(1, QStringLiteral("客户详情"), QStringLiteral("第%1条").arg(i), QString());
        }
    }

    void queueCall(qint64 cid) {
        ContactInfoData call;
        call.sid = *user.userId;
        call.cid = cid;
        call.contacttype = 1;
        // A higher cid means a later call, so cid 8 comes before cid 7 in the queue's newest-first
        // order.
        call.contacttime = 1433124000 + cid;
        call.time = *call.contacttime;
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call), 0);
    }

    QList<FakeRequest> uploads() const { return server.receivedRequests("uploadlog"); }

    [[nodiscard]] bool waitForOutcome() {
        // Looks for the signal and not for the overlay, because uploads on older systems and some
        // failures show no overlay at all.
        return waitFor([&] { return !ended.isEmpty(); });
    }

    ModalProgressView* overlay() const { return logger.progressView(); }
    // Empty when no prompt is on display, which differs from a prompt with an empty text.
    std::optional<QString> shownPrompt() const {
        const auto current = ZRPrompt::shareInstance().currentPromptInfo();
        return current ? std::optional<QString>(current->subInfo.toString()) : std::nullopt;
    }

    // Members are destroyed in reverse order: the spy goes before the logger it watches, and the
    // logger before the window that holds its overlay.
    Window window;
    MUserInfo user;
    Logger logger{Logger::Delays{0, 60}};
    QSignalSpy ended{&logger, &Logger::uploadEnded};
};

} // namespace

TEST_F(LogUpload, MoreThanAHundredEntriesGoInGroupsOneAfterTheOtherUnderTheUsersName) {
    // 150 lines, one device entry and two queued calls make 153 entries, sent as 100 and 53.
    writeLines(150);
    queueCall(7);
    queueCall(8);
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(window.overlays().contains(overlay()));
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Determinate);
    ASSERT_TRUE(waitForOutcome());

    EXPECT_EQ(ended.first(), (QVariantList{true, QStringLiteral("日志上传成功")}));
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Checkmark);
    EXPECT_EQ(overlay()->title(), QStringLiteral("日志上传成功"));
    EXPECT_EQ(overlay()->progress(), 1.0);
    EXPECT_EQ(logger.uploadArray().size(), 2);

    const QList<FakeRequest> received = uploads();
    ASSERT_EQ(received.size(), 2);
    QJsonArray all;
    for (const FakeRequest& request : received) {
        // Two parameters whose names differ only in the case of one letter; both have to arrive,
        // each with its own value.
        EXPECT_EQ(request.param("_appId"), "dealer");
        EXPECT_EQ(request.param("_appid"), "app.iphone");
        EXPECT_EQ(request.json.value("sid").toInteger(), *user.userId);
        EXPECT_EQ(request.json.value("did").toInteger(), *user.companyID);
        for (const QJsonValue& entry : request.json.value("data").toArray()) {
            all.append(entry);
        }
    }
    EXPECT_EQ(received.at(0).json.value("data").toArray().size(), 100);
    EXPECT_EQ(received.at(1).json.value("data").toArray().size(), 53);
    // The entries of both requests were joined in order of arrival, so this also covers the step
    // from the first group to the second at index 100.
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(all.at(i).toObject().value("info").toString(), QStringLiteral("第%1条").arg(i)) << i;
    }
    // After the 150 lines come the device at index 150 and then the calls, newest first.
    const QJsonObject device = all.at(150).toObject();
    EXPECT_EQ(device.value("operatetype").toString(), "6");
    EXPECT_EQ(device.value("uid").toInteger(), *user.userId);
    EXPECT_EQ(all.at(151).toObject().value("operatetype").toString(), "7");
    EXPECT_TRUE(all.at(151).toObject().value("info").toString().contains("\"cid\": 8"));
    EXPECT_TRUE(all.at(152).toObject().value("info").toString().contains("\"cid\": 7"));
    EXPECT_EQ(server.withData([](FakeData& data) { return data.logUploads.size(); }), 2);
}

TEST_F(LogUpload, AFailedGroupStopsTheUploadWithTheCrossAndTheFailureMessage) {
    writeLines(250);
    // 250 lines and the device make groups of 100, 100 and 51. The fault lets one request pass and
    // refuses only the next, so a third request would be accepted and show up in the counts.
    server.setFault("uploadlog", FakeFault::refusal(3, QStringLiteral("日志格式有误")).after(1).only(1));
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ASSERT_TRUE(waitForOutcome());

    EXPECT_EQ(logger.uploadArray().size(), 3);
    EXPECT_EQ(ended.first(), (QVariantList{false, QStringLiteral("日志格式有误")}));
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Cross);
    EXPECT_EQ(overlay()->title(), QStringLiteral("日志格式有误"));
    // Only the accepted group counts, one of three. The server received two requests but stored
    // one.
    EXPECT_DOUBLE_EQ(overlay()->progress(), 1.0 / 3);
    EXPECT_EQ(uploads().size(), 2) << "the third group is never sent";
    EXPECT_EQ(server.withData([](FakeData& data) { return data.logUploads.size(); }), 1);
    window.layoutIfNeeded();
    ScreenShots::save(&window, "log_upload_failed");
}

TEST_F(LogUpload, TheOverlayFadesAfterItsOutcomeAndANewUploadMayStart) {
    // With both delays at 0 the overlay leaves by itself, unlike that of the fixture's logger,
    // which stays through the test.
    Logger quick(Logger::Delays{0, 0});
    QSignalSpy quickEnded(&quick, &Logger::uploadEnded);
    server.setFault("uploadlog", FakeFault::status(500).only(1));
    ASSERT_EQ(quick.uploadLoggerEx(&window), Logger::UploadStart::Started);
    QPointer<ModalProgressView> first = quick.progressView();
    // deleteLater() takes effect only once its DeferredDelete event is delivered, so these events
    // are delivered on each poll. The QPointer turns null when the overlay is really destroyed.
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull() && !quick.isUploading();
    }));
    EXPECT_FALSE(window.overlays().contains(first));
    // A bare status 500 brings no message of its own, so the general network text is shown.
    EXPECT_EQ(quickEnded.first(), (QVariantList{false, QStringLiteral("网络不给力，请稍后再试")}));

    ASSERT_EQ(quick.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ASSERT_TRUE(waitFor([&] { return quickEnded.size() == 2; }));
    EXPECT_EQ(quickEnded.last().first(), true);
    EXPECT_EQ(quick.uploadIndex(), 0);
}

TEST_F(LogUpload, ASecondUploadWhileOneRunsIsRefusedAndTheFirstGoesOnUndisturbed) {
    writeLines(120);
    // 120 lines and the device fill two groups, so the first upload still has work to do when the
    // second call comes.
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ModalProgressView* first = overlay();
    EXPECT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::AlreadyRunning);
    EXPECT_EQ(shownPrompt(), Logger::kAlreadyUploadingText);
    EXPECT_EQ(overlay(), first);
    ASSERT_TRUE(waitForOutcome());
    // The refused call emits no signal of its own.
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first(), true);
    EXPECT_EQ(uploads().size(), 2) << "each group once";
    EXPECT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::AlreadyRunning)
        << "the upload runs until its overlay is gone";
}

TEST_F(LogUpload, WithoutASignedInUserNothingIsSent) {
    UserInfo::setUser(std::nullopt);
    writeLines(3);
    EXPECT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::NoUser);
    EXPECT_EQ(shownPrompt(), Logger::kNoUserText);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(logger.isUploading());
    // Gives a request queued by mistake the chance to go out before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(uploads().isEmpty());
}

// Who is signed in once the first group has gone: another salesperson, or the same one now
// working for another dealer. Either way the rest of the first one's records stay here.
struct SessionChange {
    const char* name;
    // Both steps are added to the ids of the first user, so 0 leaves that id as it was and each
    // case changes exactly one of them.
    qint64 userIdStep;
    qint64 dealerStep;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SessionChange. Without it a failing case would be printed as raw bytes.
void PrintTo(const SessionChange& value, std::ostream* out) { *out << value.name; }

class LogUploadSessionChange : public LogUpload, public testing::WithParamInterface<SessionChange> {};

TEST_P(LogUploadSessionChange, MidwayLeavesTheGroupsLeftUnsent) {
    writeLines(250);
    // Holding the first request on the server makes the change fall between the first group and
    // the second. 251 entries would otherwise give three requests.
    server.setFault("uploadlog", FakeFault::hold().only(1));
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("uploadlog") == 1; }));
    MUserInfo other = user;
    other.userId = *user.userId + GetParam().userIdStep;
    other.companyID = user.companyID.value_or(0) + GetParam().dealerStep;
    other.userPhone = QStringLiteral("13900000001");
    UserInfo::setUser(other);
    server.releaseHeld();
    ASSERT_TRUE(waitForOutcome());

    EXPECT_EQ(ended.first(), (QVariantList{false, Logger::kUserChangedText}));
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Cross);
    EXPECT_EQ(overlay()->title(), Logger::kUserChangedText);
    EXPECT_EQ(uploads().size(), 1);
    // The one group that went out carries the id of the user who started the upload.
    EXPECT_EQ(uploads().first().json.value("sid").toInteger(), *user.userId);
}

INSTANTIATE_TEST_SUITE_P(Sessions, LogUploadSessionChange,
                         testing::Values(SessionChange{"AnotherUser", 1, 0}, SessionChange{"SameUserOtherDealer", 0, 1}),
                         [](const testing::TestParamInfo<SessionChange>& info) { return info.param.name; });

TEST_F(LogUpload, TheDeviceEntryCarriesTheSignedInUsersPhoneNotTheLastOneUsed) {
    // The phone the sign-in screen offers next: another salesperson's, who used this device.
    UserDefaultOperation::userDefaults().set("userPhone", QStringLiteral("13900000009"));
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(uploads().size(), 1);
    const QJsonArray entries = uploads().first().json.value("data").toArray();
    ASSERT_FALSE(entries.isEmpty());
    // No calls are queued here, so the device entry is the last one.
    const QJsonObject device = entries.last().toObject();
    EXPECT_EQ(device.value("operatetype").toString(), "6");
    EXPECT_TRUE(device.value("info").toString().startsWith("Phone:" + FakeData::kDemoPhone + ","))
        << device.value("info").toString().toStdString();
    EXPECT_EQ(Logger::composeDeviceInfoDic().value("Count"), FakeData::kDemoPhone);
}

TEST_F(LogUpload, ASignOutBeforeTheFirstGroupSendsNothing) {
    writeLines(5);
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    // Works because uploadLoggerEx() only schedules the first group: nothing has been sent when it
    // returns, and the user is checked again before the sending.
    UserInfo::setUser(std::nullopt);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(ended.first(), (QVariantList{false, Logger::kUserChangedText}));
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(LogUpload, TheOverlayOverTheAboutScreen) {
    writeLines(120);
    server.setFault("uploadlog", FakeFault::hold().after(1).only(1));
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    // 121 entries make two groups, so one accepted group gives 0.5. The held count shows that the
    // second request has arrived as well, which keeps the screenshot at a steady state.
    ASSERT_TRUE(waitFor([&] { return logger.uploadProgress() == 0.5 && server.heldCount("uploadlog") == 1; }));
    EXPECT_EQ(overlay()->shownProgress(), 0.5);
    window.layoutIfNeeded();
    ScreenShots::save(&window, "log_upload_progress");

    server.releaseHeld();
    ASSERT_TRUE(waitForOutcome());
    window.layoutIfNeeded();
    ScreenShots::save(&window, "log_upload_done");
    EXPECT_EQ(overlay()->title(), QStringLiteral("日志上传成功"));
}

TEST_F(LogUpload, OlderSystemsShowTheGroupUploadWithPromptsInsteadOfTheOverlay) {
    DeviceInfo::setSystemVersion(QStringLiteral("6.1"));
    writeLines(150);
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    EXPECT_EQ(shownPrompt(), Logger::kGroupUploadWaitText);
    EXPECT_EQ(overlay(), nullptr);
    ASSERT_TRUE(waitForOutcome());
    // The override is shared by the whole process and would otherwise reach the tests that follow.
    DeviceInfo::setSystemVersion(std::nullopt);

    EXPECT_EQ(ended.first(), (QVariantList{true, QStringLiteral("日志上传成功")}));
    EXPECT_EQ(shownPrompt(), QStringLiteral("日志上传成功"));
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->showForTime, Logger::kGroupOutcomeSeconds);
    EXPECT_EQ(uploads().size(), 2);
    EXPECT_EQ(overlay(), nullptr);
    // With no overlay to wait for, the upload is over as soon as its outcome is told.
    EXPECT_FALSE(logger.isUploading());
}

TEST_F(LogUpload, ASystemVersionThatIsNoNumberTakesTheOverlay) {
    DeviceInfo::setSystemVersion(QStringLiteral("rolling"));
    ASSERT_EQ(logger.uploadLoggerEx(&window), Logger::UploadStart::Started);
    DeviceInfo::setSystemVersion(std::nullopt);
    // The overlay already exists when uploadLoggerEx() returns, so the override could be taken
    // back before this check.
    ASSERT_NE(overlay(), nullptr);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Checkmark);
}

TEST_F(LogUpload, TheSingleRequestSendsEveryEntryAtOnceThenPlaysItsBarByTheClock) {
    writeLines(150);
    ASSERT_EQ(logger.uploadLogger(&window), Logger::UploadStart::Started);
    EXPECT_EQ(shownPrompt(), Logger::kSingleUploadWaitText);
    // The bar starts only after the server has the request, and the waiting prompt is gone by
    // then.
    ASSERT_TRUE(waitFor([&] { return logger.progressSimulation() != nullptr; }));
    EXPECT_FALSE(shownPrompt().has_value());

    ASSERT_EQ(uploads().size(), 1);
    const FakeRequest request = uploads().first();
    EXPECT_EQ(request.param("_appId"), "dealer");
    EXPECT_EQ(request.json.value("sid").toInteger(), *user.userId);
    EXPECT_EQ(request.json.value("data").toArray().size(), 151) << "150 lines and the device";
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Determinate);

    QDateTime now = Clock::now();
    ClockSchedule* simulation = logger.progressSimulation();
    // Moves the clock by hand and asks the schedule to run what is due, so no real time passes.
    // The moves add up, as `now` is kept between calls.
    const auto after = [&](qint64 milliseconds) {
        now = now.addMSecs(milliseconds);
        Clock::setNow(now);
        simulation->checkDue();
    };
    // Each time counts from the step before, so the bar moves at 500, 2000, 3200 and 4530 ms. The
    // loop checks one millisecond early that nothing has changed yet, then that the step falls
    // exactly when due.
    const std::pair<qint64, double> steps[] = {{500, 0.2}, {1500, 0.3}, {1200, 0.7}, {1330, 1.0}};
    double shown = 0;
    for (const auto& [milliseconds, progress] : steps) {
        after(milliseconds - 1);
        EXPECT_EQ(overlay()->progress(), shown) << milliseconds;
        after(1);
        EXPECT_EQ(overlay()->progress(), progress) << milliseconds;
        shown = progress;
    }
    // The outcome follows 1000 ms after the full bar, at 5530 ms, and the overlay starts to leave
    // 2500 ms later, at 8030 ms. Until then the logger still counts as uploading.
    after(999);
    EXPECT_TRUE(ended.isEmpty());
    after(1);
    EXPECT_EQ(ended.first(), (QVariantList{true, Logger::kSingleUploadDoneText}));
    EXPECT_EQ(overlay()->mode(), ModalProgressView::Mode::Checkmark);
    EXPECT_EQ(overlay()->title(), Logger::kSingleUploadDoneText);
    EXPECT_TRUE(logger.isUploading());
    after(2500);
    EXPECT_TRUE(overlay()->isDismissing());
    EXPECT_FALSE(logger.isUploading());
}

TEST_F(LogUpload, TheSingleRequestTellsItsOutcomeInAPromptOnOlderSystemsAndOnFailure) {
    struct Case {
        const char* version;
        std::optional<FakeFault> fault;
        bool succeeded;
        QString message;
    };
    // Two ways to end in a prompt without a bar: version 6 does so even on success, while version
    // 12 does so because the request was refused.
    const Case cases[] = {
        {"6", std::nullopt, true, QStringLiteral("日志上传成功")},
        {"12", FakeFault::refusal(3, QStringLiteral("日志格式有误")), false, QStringLiteral("日志格式有误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeviceInfo::setSystemVersion(QString::fromLatin1(c.version));
        server.clearFaults();
        if (c.fault) {
            server.setFault("uploadlog", *c.fault);
        }
        // A new logger and spy for each case, so no running state or earlier signal carries over.
        Logger single(Logger::Delays{0, 0});
        QSignalSpy singleEnded(&single, &Logger::uploadEnded);
        ASSERT_EQ(single.uploadLogger(&window), Logger::UploadStart::Started);
        ASSERT_TRUE(waitFor([&] { return !singleEnded.isEmpty(); }));
        EXPECT_EQ(singleEnded.first(), (QVariantList{c.succeeded, c.message}));
        EXPECT_EQ(shownPrompt(), c.message);
        EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->showForTime, Logger::kSingleOutcomeSeconds);
        EXPECT_EQ(single.progressView(), nullptr);
        EXPECT_FALSE(single.isUploading());
        // Otherwise the next case could find this message still on display.
        clearPrompts();
    }
    DeviceInfo::setSystemVersion(std::nullopt);
}
