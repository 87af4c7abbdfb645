#include "calendar/AddCalendarController.h"
#include "calendar/CalendarController.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookSelectedController.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "fakeserver/FakeData.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/AppSteps.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

#include <algorithm>

namespace {

// How the session before a sign-in ended.
enum class SessionEnd {
    None,    // the first sign-in of the run
    SignOut, // "退出登录"
    Expired, // the server's "登录已过期", answered
};

// The customer picker of a new reminder (日历 ▸ + ▸ 提醒对象) from the first sign-in on, after the
// sign-ins a working day brings: sign-outs, a session the server ended, sign-ins that timed out
// on a stalled server.
class ReminderPickerAfterSignIns : public RoadFixture {
protected:
    ReminderPickerAfterSignIns() : RoadFixture(FakeData::demo()) {}

    bool settled() const { return !app->allNav()->isTransitioning(); }

    // Taps `view` and waits for the screen it pushes on the main stack.
    ViewController* openByTap(View* view) {
        const qsizetype depth = app->allNav()->viewControllers().size();
        Finger::tap(window(), view->convertPoint(view->bounds().center(), nullptr));
        if (!waitFor([&] { return settled() && app->allNav()->viewControllers().size() == depth + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        return app->allNav()->topViewController();
    }

    void endSession(SessionEnd end) {
        if (end == SessionEnd::SignOut) {
            ASSERT_NO_FATAL_FAILURE(signOut());
        } else if (end == SessionEnd::Expired) {
            server.setFault("getnoticelistforpage", FakeFault::sessionExpired().only(1));
            RKSHttpRequestClient::APPClient()->getPath(
                "getnoticelistforpage", {}, [](const MResponseObj&) {},
                [](RKSHttpRequestErrorType, qint64, const QString&) {});
            ASSERT_TRUE(waitUntilShows(QStringLiteral("确定")));
            ASSERT_TRUE(Ui::press(window(), QStringLiteral("确定")));
        }
        ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));
        // The session ends with the server's answer to the sign-out.
        ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
    }

    // Types the demo account on the sign-in screen and presses "登 录".
    void typeAndPressSignIn() {
        QWidget* empty = Ui::findByText(window(), QStringLiteral("手机号码"));
        auto* phone = qobject_cast<TextField*>(
            empty ? empty : Ui::findByText(window(), UserDefaultOperation::userPhone()));
        ASSERT_NE(phone, nullptr);
        Ui::clear(phone);
        Ui::typeInto(phone, FakeData::kDemoPhone);
        ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("密码（6-16位）"), FakeData::kDemoPassword));
        ASSERT_TRUE(Ui::press(window(), QStringLiteral("登 录")));
    }

    // The sign-in stalls on the server past the client's time-out: "网络不给力，请稍后再试".
    void signInThatTimesOut() {
        server.setFault("login", FakeFault::hold().only(1));
        Clock::setTimersDriven(true);
        ASSERT_NO_FATAL_FAILURE(typeAndPressSignIn());
        ASSERT_TRUE(waitFor([this] { return server.heldCount("login") == 1; }));
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        ASSERT_TRUE(waitUntilShows(RKSHttpRequestClient::kNetworkMessage));
        Clock::setTimersDriven(false);
        EXPECT_FALSE(UserInfo::isLogin());
        // The server goes on; the reply it held back reaches no one.
        server.releaseHeld("login");
    }

    qsizetype customersOfTheSalesperson() {
        return server.withData([](FakeData& data) {
            const qint64 me = data.userByPhone(FakeData::kDemoPhone)->id;
            return std::count_if(data.customers.cbegin(), data.customers.cend(),
                                 [me](const FakeCustomer& customer) { return customer.salesId == me; });
        });
    }

    // 我 ▸ 日历 ▸ + ▸ 提醒对象: the picker as it opens.
    CustomerBookSelectedController* pushPicker() {
        Finger::tap(app->myBtn());
        const qsizetype depth = app->allNav()->viewControllers().size();
        if (!waitUntilShows(QStringLiteral("日历")) || !Ui::press(window(), QStringLiteral("日历")) ||
            !waitFor([&] { return settled() && app->allNav()->viewControllers().size() == depth + 1; })) {
            return nullptr;
        }
        window()->layoutIfNeeded();
        auto* calendar = qobject_cast<CalendarController*>(app->allNav()->topViewController());
        auto* editor =
            calendar ? qobject_cast<AddCalendarController*>(openByTap(calendar->rightBtn())) : nullptr;
        return editor ? qobject_cast<CustomerBookSelectedController*>(openByTap(editor->backView()))
                      : nullptr;
    }

    // Once the picker holds its lists (its download, if any, and its build over), drives the
    // second it waits before showing them; false when they never show.
    bool listed(CustomerBookSelectedController* picker) {
        if (!waitFor([picker] {
                return apiQuiet() && !picker->downloadBar() && !picker->uidata()->datas.isEmpty();
            })) {
            return false;
        }
        Clock::setTimersDriven(true);
        Clock::advance(CustomerBookSelectedController::kCompleteDelaySeconds);
        Clock::setTimersDriven(false);
        if (!waitFor([picker] { return !picker->tableView()->isRefreshing(); })) {
            return false;
        }
        window()->layoutIfNeeded();
        return true;
    }

    // The picker once its load has ended.
    CustomerBookSelectedController* openPicker() {
        CustomerBookSelectedController* picker = pushPicker();
        return picker && listed(picker) ? picker : nullptr;
    }

    static qsizetype rowsOf(CustomerBookSelectedController* picker) {
        qsizetype rows = 0;
        for (int section = 0; section < picker->tableView()->numberOfSections(); ++section) {
            rows += picker->tableView()->numberOfRowsInSection(section);
        }
        return rows;
    }
};

} // namespace

// Whatever sign-ins came before, the picker lists the book that "我的客户" shows.
TEST_F(ReminderPickerAfterSignIns, ThePickerListsTheBookTheTabShows) {
    const struct {
        const char* name;
        SessionEnd end;
        bool timedOutFirst;
    } roads[] = {
        {"a first sign-in after one that timed out", SessionEnd::None, true},
        {"signed out, then in", SessionEnd::SignOut, false},
        {"signed out, a sign-in that timed out, one that answers", SessionEnd::SignOut, true},
        {"the session expired, a sign-in that timed out, one that answers", SessionEnd::Expired, true},
    };
    launch();
    ASSERT_TRUE(waitFor([this] { return AppSteps::signInScreenShows(*app); }));
    const qsizetype customers = customersOfTheSalesperson();
    ASSERT_GT(customers, 0);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_NO_FATAL_FAILURE(endSession(road.end));
        if (road.timedOutFirst) {
            ASSERT_NO_FATAL_FAILURE(signInThatTimesOut());
            // The fields still hold what was typed: the salesperson presses again.
            ASSERT_TRUE(Ui::press(window(), QStringLiteral("登 录")));
        } else {
            ASSERT_NO_FATAL_FAILURE(typeAndPressSignIn());
        }
        ASSERT_TRUE(
            waitFor([this] { return UserInfo::isLogin() && !app->allNav()->presentedViewController(); }));
        if (road.end == SessionEnd::None) {
            ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
        }
        ASSERT_NO_FATAL_FAILURE(openBook());

        CustomerBookSelectedController* picker = openPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->uidata(), book()->uidata()) << "the tab's own lists";
        EXPECT_EQ(rowsOf(picker), customers);
        saveScreen(QStringLiteral("e2e_reminder_picker_after_sign_ins"));
        app->allNav()->popToRootViewControllerAnimated(false);
        ASSERT_TRUE(waitFor([this] { return settled(); }));
    }
}

// Before "我的客户" was ever shown the book was never downloaded: the picker downloads it, says
// so where the download fails, downloads again at a pull and lists the book, which the tab
// then shows too.
TEST_F(ReminderPickerAfterSignIns, BeforeTheBooksFirstDownloadThePickerDownloadsItAndSaysWhenItFails) {
    const QString pages = QStringLiteral("getclientsbyincrementalupdate");
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_FALSE(UserInfo::isCustomerBookHadDownload());
    server.setFault(pages, FakeFault::status(500));
    CustomerBookSelectedController* picker = pushPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntilShows(CustomerBookSelectedController::kDownloadFailedText));
    EXPECT_EQ(rowsOf(picker), 0);
    saveScreen(QStringLiteral("e2e_reminder_picker_download_failed"));

    server.clearFaults();
    Finger::drag(picker->tableView(), QPointF(160, 60), QPointF(160, 260));
    ASSERT_TRUE(listed(picker));
    const qsizetype customers = customersOfTheSalesperson();
    EXPECT_EQ(rowsOf(picker), customers);
    EXPECT_FALSE(Ui::shows(window(), CustomerBookSelectedController::kDownloadFailedText));
    saveScreen(QStringLiteral("e2e_reminder_picker_before_the_book"));

    app->allNav()->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([this] { return settled(); }));
    ASSERT_NO_FATAL_FAILURE(openBook());
    EXPECT_EQ(book()->uidata()->datas.size(), customers);
}
