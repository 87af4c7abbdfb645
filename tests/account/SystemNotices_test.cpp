/*
 * Drives the notice list and the notice page through a window, with a fake server behind them and
 * a real history database beside them. A test prepares the server's notices, pushes a screen,
 * waits for the reply to show in its data or views, and then checks labels, title colours,
 * requests and stored ids. Opening a notice or marking the list writes to the history, from which
 * a later list takes its read marks. Replies and history writes arrive later, so most steps wait
 * on a condition before checking. Prompts and the database are shared instances, so the fixture
 * clears and closes them after each test.
 */
#include "account/SystemNoticeTableViewCell.h"
#include "account/SystemNoticeTableViewController.h"
#include "account/SystemNoticeViewController.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/SystemNoticeHistoryDB.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/WebView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "session/SetupManager.h"
#include "support/FakeServerFixture.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPage.h"
#include "support/TestPictures.h"
#include "support/WaitFor.h"
#include "util/Utility_Time.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Notices of the dealership, newest last as the server keeps them; times in milliseconds.
QList<FakeNotice> notices() {
    // Tests derive seconds from these offsets: base + 42 days is 1720828800000 ms, shown as second
    // 1720828800, and base + 31 days gives second 1719878400.
    const qint64 day = 86'400'000;
    const qint64 base = 1'717'200'000'000; // 2024-06-01
    return {
        {11, "星驰新车到店培训安排", base, "<p>各位顾问：星驰新车本周六到店，请准时参加培训。</p>"},
        {12, "岳川车型价格调整通知", base + 9 * day, "<p>岳川全系价格自下月起调整。</p>"},
        {13, "北辰试驾活动细则", base + 20 * day, "<p>北辰试驾活动细则如下。</p>"},
        {14, "凌云季度销售表彰", base + 31 * day, "<p>凌云季度销售冠军表彰名单。</p>"},
        {15, "华岳展厅维护公告", base + 42 * day, "<p>华岳展厅周日维护。</p>"},
    };
}

// The notice list pushed over a plain page of a window, for the signed-in demo salesperson
// with the notice history of their own database.
class SystemNotices : public FakeServerFixture {
protected:
    // The order matters: the server must run before it is given notices, and sign-in must come
    // before the database is opened, because the directory is that of the signed-in user.
    void SetUp() override {
        FakeServerFixture::SetUp();
        server.withData([](FakeData& data) { data.notices = notices(); });
        signInThroughServer();
        UserInfo::createUserDirectory();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        stack = new BaseNavigationController(new TestPage("我的"));
        // Dressed as the app's main stack, which the user center pushes the list onto.
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
    }
    // A prompt left on display would be taken by the next test's prompt() for its own.
    void TearDown() override {
        clearPrompts();
        DBHelper::sharedInstance()->Close();
    }

    // The push is not animated, so the list is on top and laid out on return, but its notices are
    // still to come. Callers wait with loaded() before they touch rows.
    SystemNoticeTableViewController* openList() {
        auto* list = new SystemNoticeTableViewController;
        stack->pushViewController(list, false);
        window.layoutIfNeeded();
        return list;
    }
    // Compares the row count alone, so it tells a new page from the old one only when the count
    // changes. It returns false when the wait runs out, which is why callers assert on it.
    bool loaded(SystemNoticeTableViewController* list, qsizetype rows) const {
        return waitFor([&] { return list->datalist().datas.size() == rows; });
    }

    // Layout runs first so that the cells match the current data. The result is null when the
    // table has no cell of this type at the index.
    SystemNoticeTableViewCell* row(SystemNoticeTableViewController* list, int index) const {
        window.layoutIfNeeded();
        return qobject_cast<SystemNoticeTableViewCell*>(list->tableView()->cellForRowAtIndexPath({0, index}));
    }
    // Each visible row's notice id and whether its title shows as read.
    QList<std::pair<qint64, bool>> rows(SystemNoticeTableViewController* list) const {
        QList<std::pair<qint64, bool>> shown;
        for (int i = 0; i < list->datalist().datas.size(); ++i) {
            const SystemNoticeTableViewCell* cell = row(list, i);
            // Read state is taken from the title's colour, as a user would see it. A row without a
            // cell is reported as unread.
            shown.append({list->datalist().datas[i].aid,
                          cell && cell->titleLabel()->textColor() == KQFlatSettings::noticeReadTitle()});
        }
        return shown;
    }
    static QList<std::pair<qint64, bool>> allRows(const QList<qint64>& aids, bool read) {
        QList<std::pair<qint64, bool>> expected;
        for (qint64 aid : aids)
            expected.append({aid, read});
        return expected;
    }

    static void tap(BarButtonItem* item) { Finger::tap(item->view()); }

    // Pulls the list down past the refresh distance and lets go, once the refresh of its
    // appearance is over.
    void pullDown(SystemNoticeTableViewController* list) {
        // A failed ASSERT leaves this helper alone, not the test that called it; the following
        // loaded() then fails in its turn.
        ASSERT_TRUE(waitFor([&] { return !list->tableView()->isRefreshing(); }));
        Finger::press(&window, QPointF(160, 250));
        Finger::moveTo(&window, QPointF(160, 260));
        // The finger travels 130 points straight down, from 250 to 380, in a short move of 10 and
        // a long one of 120.
        Finger::moveTo(&window, QPointF(160, 380));
        Finger::release(&window, QPointF(160, 380));
    }

    // Waits for a prompt of any type and gives nullopt if none appears in time, so callers check
    // the optional before reading it.
    static std::optional<ZRPromptEntity> prompt() {
        return waitFor([] { return ZRPrompt::shareInstance().currentPromptInfo().has_value(); })
                   ? ZRPrompt::shareInstance().currentPromptInfo()
                   : std::nullopt;
    }
    static void clearPrompts() {
        ZRPrompt& prompts = ZRPrompt::shareInstance();
        // The loop works off the prompts still queued, and the call after it hides the one on
        // display. The wait is needed because a hidden prompt may take a moment to leave
        // currentPromptInfo().
        while (prompts.isPromptInfoInWaittingList(ZRPromptTypes::OneLineOnlyEx)) {
            prompts.hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        }
        prompts.hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        ASSERT_TRUE(waitFor([&prompts] { return !prompts.currentPromptInfo(); }));
    }

    // Mutable because const helpers such as row() have to lay the window out.
    mutable Window window;
    BaseNavigationController* stack = nullptr;
};

TEST_F(SystemNotices, TheFirstLoadAsksFromTheStartListsTheNoticesUnreadAndKeepsTheFirstId) {
    SystemNoticeTableViewController* list = openList();
    EXPECT_FALSE(list->markItem()->isEnabled()) << "nothing listed yet";
    ASSERT_TRUE(loaded(list, 5));
    // With nothing listed yet the request carries -1 instead of a notice id.
    EXPECT_EQ(server.lastRequest("getnoticelistforpage")->param("lastnoticeid"), "-1");
    // The server keeps the newest last, while the list puts it first, hence 15 down to 11.
    EXPECT_EQ(rows(list), allRows({15, 14, 13, 12, 11}, false));
    EXPECT_EQ(row(list, 0)->titleLabel()->text(), "华岳展厅维护公告");
    // The time of notice 15 is base + 42 days, cut from milliseconds to seconds.
    EXPECT_EQ(row(list, 0)->timeLabel()->text(), Utility_Time::getTimeEx(QString("1720828800")));
    EXPECT_EQ(UserDefaults::standard().integer(SetupManager::kNoticeLastIdKey), 15);
    EXPECT_TRUE(list->markItem()->isEnabled());
    EXPECT_TRUE(list->markBtn()->isHidden());
}

TEST_F(SystemNotices, APullAsksForWhatIsNewerThanTheFirstAndAppendsIt) {
    SystemNoticeTableViewController* list = openList();
    ASSERT_TRUE(loaded(list, 5));
    // Added after the first load, so notice 16 can reach the list only through the pull.
    server.withData([](FakeData& data) {
        data.notices.append({16, "星驰周末车展通知", 1'721'000'000'000, "<p>周末车展。</p>"});
    });
    pullDown(list);
    ASSERT_TRUE(loaded(list, 6));
    EXPECT_EQ(server.lastRequest("getnoticelistforpage")->param("lastnoticeid"), "15");
    QList<qint64> order;
    for (const SystemNoticeDataEntity& notice : list->datalist().datas)
        order.append(notice.aid);
    // The newer notice lands at the bottom, below 11, since a refresh appends its page instead of
    // sorting it in. The stored last id still moves on to 16.
    EXPECT_EQ(order, (QList<qint64>{15, 14, 13, 12, 11, 16}));
    EXPECT_EQ(UserDefaults::standard().integer(SetupManager::kNoticeLastIdKey), 16);
}

TEST_F(SystemNotices, AnOpenedNoticeShowsItsPageAndIsGreyWhenTheListShowsAgain) {
    SystemNoticeTableViewController* list = openList();
    ASSERT_TRUE(loaded(list, 5));
    // Row 1 holds notice 14, as the rows start with 15.
    Finger::tap(row(list, 1));
    auto* detail = qobject_cast<SystemNoticeViewController*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->aid(), 14);
    // The web view is created once the reply is in, so its presence tells that the title and time
    // can be read as well.
    ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr; }));
    EXPECT_EQ(detail->titleLabel()->text(), "凌云季度销售表彰");
    EXPECT_EQ(detail->timeLabel()->text(), Utility_Time::timeToString(1'719'878'400));
    EXPECT_EQ(detail->webView()->plainText(), "凌云季度销售冠军表彰名单。");
    window.layoutIfNeeded();
    ScreenShots::save(&window, "system_notice_detail");

    // Coming back must grey the opened row without a reload; the other four rows stay unread.
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(rows(list), (QList<std::pair<qint64, bool>>{
                              {15, false}, {14, true}, {13, false}, {12, false}, {11, false}}));
    // The history write may finish after the row has turned grey, so it is waited for.
    EXPECT_TRUE(waitFor([] { return DBHelper::sharedInstance()->systemNoticeDB()->isHaveEvent(14); }));
    ASSERT_TRUE(waitFor([&] { return !list->tableView()->isRefreshing(); }));
    window.layoutIfNeeded();
    ScreenShots::save(&window, "system_notice_list");

    // A new list learns the mark from the history.
    stack->popViewControllerAnimated(false);
    SystemNoticeTableViewController* again = openList();
    ASSERT_TRUE(loaded(again, 5));
    // The marks can arrive after the rows do, so loaded() is not enough; the colours are checked
    // only once isRead(14) holds.
    EXPECT_TRUE(waitFor([&] { return again->isRead(14); }));
    EXPECT_EQ(rows(again)[1], (std::pair<qint64, bool>(14, true)));
    EXPECT_EQ(rows(again)[0], (std::pair<qint64, bool>(15, false)));
}

TEST_F(SystemNotices, MarkingAllGreysEveryRowAlsoOfANoticeListedTwice) {
    // A server that answers every page with the same two notices.
    server.addEndpoint("getnoticelistforpage", [](const FakeRequest&, FakeData& data) {
        // The reply ignores lastnoticeid, so the pull brings 12 and 11 again and the list holds
        // 12, 11, 12, 11. Index 1 of the fake data is notice 12 and index 0 is notice 11.
        return FakeReply::list(
            {QJsonObject{{"aid", 12}, {"title", data.notices[1].title}, {"dates", data.notices[1].time}},
             QJsonObject{{"aid", 11}, {"title", data.notices[0].title}, {"dates", data.notices[0].time}}});
    });
    SystemNoticeTableViewController* list = openList();
    ASSERT_TRUE(loaded(list, 2));
    pullDown(list);
    ASSERT_TRUE(loaded(list, 4));

    // One bar item both starts and cancels marking; its label reads 取消 while marking is on and 标记
    // otherwise.
    tap(list->markItem());
    EXPECT_TRUE(list->isMarking());
    EXPECT_FALSE(list->markBtn()->isHidden());
    EXPECT_EQ(list->markItem()->customView()->findChild<Label*>()->text(), "取消");
    window.layoutIfNeeded();
    ScreenShots::save(&window, "system_notice_list_marking");

    Finger::tap(list->markBtn());
    // Both copies of each id must turn grey, not just the first one found. Marking also ends the
    // mode, so the button hides again.
    EXPECT_EQ(rows(list), (QList<std::pair<qint64, bool>>{{12, true}, {11, true}, {12, true}, {11, true}}));
    EXPECT_FALSE(list->isMarking());
    EXPECT_TRUE(list->markBtn()->isHidden());
    EXPECT_EQ(list->markBtn()->alpha(), 1.0) << "ready to show again";
    EXPECT_EQ(list->markItem()->customView()->findChild<Label*>()->text(), "标记");
    const auto history = DBHelper::sharedInstance()->systemNoticeDB();
    EXPECT_TRUE(waitFor([&] { return history->isHaveEvent(11) && history->isHaveEvent(12); }));
}

TEST_F(SystemNotices, MarkThenCancelMarksNothing) {
    SystemNoticeTableViewController* list = openList();
    ASSERT_TRUE(loaded(list, 5));
    tap(list->markItem());
    // The second tap falls on the same item, which now cancels; neither the row colours nor the
    // history may have changed.
    tap(list->markItem());
    EXPECT_FALSE(list->isMarking());
    EXPECT_TRUE(list->markBtn()->isHidden());
    EXPECT_EQ(rows(list), allRows({15, 14, 13, 12, 11}, false));
    for (qint64 aid : {11, 12, 13, 14, 15}) {
        EXPECT_FALSE(DBHelper::sharedInstance()->systemNoticeDB()->isHaveEvent(aid)) << aid;
    }
}

TEST_F(SystemNotices, AFailedPageShowsItsMessageForOneAndAHalfSecondsAndKeepsTheList) {
    SystemNoticeTableViewController* list = openList();
    ASSERT_TRUE(loaded(list, 5));
    // Set after the first load, so that the refusal meets a list that already has five rows to
    // keep.
    server.setFault("getnoticelistforpage", FakeFault::refusal(1, "公告暂不可用"));
    // Calls the refresh handler directly, so the test depends on neither a drag nor the state of
    // the refresh control.
    list->pullRefreshTriggered(list->tableView());
    const std::optional<ZRPromptEntity> shown = prompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type, ZRPromptTypes::OneLineOnlyEx);
    EXPECT_EQ(shown->subInfo.toString(), "公告暂不可用");
    EXPECT_EQ(shown->showForTime, 1.5);
    EXPECT_EQ(list->datalist().datas.size(), 5);
    EXPECT_TRUE(list->markItem()->isEnabled());
}

TEST_F(SystemNotices, AnEmptyDetailReplyShowsNoTitleAndTheDateOfSecondZero) {
    // No notice has the id 999, so the reply carries no fields: the title falls back to an empty
    // string and the time to 0, yet the page is still built.
    auto* detail = new SystemNoticeViewController(999);
    stack->pushViewController(detail, false);
    ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr; }));
    EXPECT_EQ(server.lastRequest("getnoticebyid")->param("aid"), "999");
    EXPECT_EQ(detail->titleLabel()->text(), "");
    EXPECT_EQ(detail->timeLabel()->text(), Utility_Time::timeToString(0));
    EXPECT_EQ(detail->webView()->plainText(), "");
}

TEST_F(SystemNotices, AFailedDetailShowsItsMessageAndStaysEmpty) {
    server.setFault("getnoticebyid", FakeFault::status(500));
    auto* detail = new SystemNoticeViewController(11);
    stack->pushViewController(detail, false);
    const std::optional<ZRPromptEntity> shown = prompt();
    ASSERT_TRUE(shown);
    // A status of 500 brings no message from the server, so a general network message is shown,
    // unlike a refusal, whose own text appears.
    EXPECT_EQ(shown->subInfo.toString(), "网络不给力，请稍后再试");
    EXPECT_EQ(shown->showForTime, 1.5);
    // The views are built from a successful reply, so after a failure they stay null, and code
    // using them has to allow for that.
    EXPECT_EQ(detail->webView(), nullptr);
    EXPECT_EQ(detail->titleLabel(), nullptr);
}

TEST_F(SystemNotices, AShortTimeIsReadAsFarAsItGoes) {
    // Usual times lose their last three digits, as 1719878400000 becomes second 1719878400. This
    // one is expected to be used whole: 86400 stays second 86400, where dividing by 1000 would
    // give 86.
    server.withData([](FakeData& data) { data.notices[0].time = 86'400; });
    auto* detail = new SystemNoticeViewController(11);
    stack->pushViewController(detail, false);
    ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr; }));
    EXPECT_EQ(detail->timeLabel()->text(), Utility_Time::timeToString(86'400));
}

// Twenty nested tables and twenty thousand nested lists must both end up without markup, leaving
// the one word at their centre. The check waits for loading to end, since the web view exists
// before its text is settled.
TEST_F(SystemNotices, AHostileBodyShowsAsItsPlainText) {
    const QList<std::pair<const char*, QString>> bodies{
        {"nested tables",
         QString("<table><tr><td>").repeated(20) + "表彰" + QString("</td></tr></table>").repeated(20)},
        {"nested lists",
         QString("<ul><li>").repeated(20000) + "表彰" + QString("</li></ul>").repeated(20000)},
    };
    for (const auto& [name, body] : bodies) {
        SCOPED_TRACE(name);
        // The init-capture copies the string, as a lambda cannot portably capture a structured
        // binding by name in C++17.
        server.withData([body = body](FakeData& data) { data.notices[0].html = body; });
        auto* detail = new SystemNoticeViewController(11);
        stack->pushViewController(detail, false);
        ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr && !detail->webView()->isLoading(); }));
        EXPECT_FALSE(detail->webView()->showsMarkup());
        EXPECT_EQ(detail->webView()->plainText(), "表彰");
        // Takes the page off again, so each body is shown over the same root page.
        stack->popViewControllerAnimated(false);
    }
}

TEST_F(SystemNotices, ANoticesPictureIsFetchedFromTheServerAndShownInItsPage) {
    const QColor orange(235, 97, 0);
    // The file has to be on the server before the page is drawn, because drawing is what sends the
    // request for it.
    server.addFile("/notice/showroom.png", TestPictures::png(orange, 200), "image/png");
    const QString picture = server.baseUrl() + "/notice/showroom.png";
    server.withData([&](FakeData& data) {
        data.notices[0].html = "<p>星驰新车本周六到店，请准时参加培训。</p><p><img src=\"" + picture +
                               "\"></p><p>地点：一楼展厅。</p>";
    });
    auto* detail = new SystemNoticeViewController(11);
    stack->pushViewController(detail, false);
    ASSERT_TRUE(waitFor([&] { return detail->webView() != nullptr && !detail->webView()->isLoading(); }));
    window.layoutIfNeeded();
    window.grab(); // the page asks for its picture as it is laid out and drawn
    // The text finishes loading before the picture is asked for, so isLoading() alone does not
    // tell that the picture is there.
    ASSERT_TRUE(waitFor([&] { return detail->webView()->picturesShown() == 1; }));
    window.layoutIfNeeded();
    const QImage page = detail->webView()->grab().toImage();
    int orangePixels = 0;
    // Sampling each second pixel both ways saves time and still hits any solid block at least two
    // pixels wide and high. The colour must match exactly, so blended edges do not count.
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2) {
            orangePixels += page.pixelColor(x, y) == orange ? 1 : 0;
        }
    }
    EXPECT_GT(orangePixels, 0) << "the picture is drawn in the page";
    ScreenShots::save(&window, "system_notice_detail_picture");
}

} // namespace
