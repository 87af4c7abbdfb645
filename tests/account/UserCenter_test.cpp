/*
 * Drives the user center by touch and checks it against two values in the user defaults: the order
 * of the titles and the row of the spacer. The tests write defaults and server faults before
 * open(), because the new screen takes them up while it loads. Touches then go through the window,
 * and results are read from the cells, the stack, the recorded alerts and the defaults. Drags
 * depend on the test's clock and finish some time after the release, so checks of a dropped row
 * wait first.
 */
#include "account/AccountNotifications.h"
#include "account/SystemNoticeTableViewController.h"
#include "account/TableFooterView.h"
#include "account/TableHeaderView.h"
#include "account/UserCenterCell.h"
#include "account/UserCenterFixture.h"
#include "account/UserCenterMenu.h"
#include "account/UserCenterRowDrag.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "session/SetupManager.h"
#include "support/Finger.h"
#include "support/OpenedAddresses.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/WaitFor.h"

namespace {

// Seven titles without the spacer, the same form in which the order is stored.
QStringList defaultOrder() {
    return UserCenterMenu::testData();
}

// The default rows: the spacer between "修改密码" and "系统公告".
QStringList withSpacer(QStringList titles, int row) {
    // The row counts in the finished list, so titles from there on move down one: with the spacer
    // at 4, title 4 shows at row 5 and title 6 at row 7.
    titles.insert(row, QStringLiteral("-"));
    return titles;
}

class UserCenterMenuScreen : public UserCenterFixture {
protected:
    KeyValueFile& defaults() { return UserDefaults::standard(); }

    // Presses a row for the drag's second and walks the finger one row at a time to `to`.
    void dragRow(int from, int to, bool release = true) {
        Finger::press(&window, rowCentre(from));
        // The press has to be down before the clock moves, or the hold would not be counted and
        // the moves below would not drag.
        Clock::advance(UserCenterRowDrag::kPressSeconds);
        const int step = to > from ? 1 : -1;
        // Ends one step past `to`, so `to` itself is visited: 7 to 0 moves over 6, 5, 4, 3, 2, 1
        // and 0. Equal rows give no move at all.
        for (int row = from + step; row != to + step; row += step) {
            // The centre is asked for again at every step, since rows that changed places can
            // shift the layout: spacer and entries have their own heights.
            Finger::moveTo(&window, rowCentre(row));
        }
        // Without the release the drag stays in progress, so a test can look at the lifted row.
        if (release) {
            Finger::release(&window, rowCentre(to));
        }
    }
};

TEST_F(UserCenterMenuScreen, AFirstLaunchStoresTheDefaultOrderWithTheSpacerAtRowFour) {
    open();
    EXPECT_EQ(rowsShown(), withSpacer(defaultOrder(), 4));
    // The spacer is not part of the stored list; its row is kept under a key of its own.
    EXPECT_EQ(defaults().object(UserCenterMenu::kCellKey).toStringList(), defaultOrder());
    EXPECT_EQ(defaults().integer(UserCenterMenu::kNullRowKey), 4);
    EXPECT_EQ(table()->rectForRowAtIndexPath(IndexPath::forRow(4, 0)).height(), UserCenter::kSpacerHeight);
    EXPECT_EQ(table()->rectForRowAtIndexPath(IndexPath::forRow(3, 0)).height(), UserCenter::kEntryHeight);
    EXPECT_EQ(cellAt(0)->iconImgView()->image(), Image::named(QStringLiteral("Caculator")));
}

TEST_F(UserCenterMenuScreen, StoredOrdersOfTheWrongLengthOrAnImpossibleSpacerRowFallBack) {
    QStringList reversed = defaultOrder();
    std::reverse(reversed.begin(), reversed.end());
    struct Case {
        const char* name;
        QStringList stored;
        int storedRow;
        QStringList shown;
        int row;
    };
    // A list of the wrong length also discards its spacer row, though 2 and 6 would be possible
    // rows, while a bad row leaves a good order alone: 99 with the reversed titles gives the
    // reversed titles and row 4.
    const Case cases[] = {
        {"six titles", defaultOrder().mid(0, 6), 2, withSpacer(defaultOrder(), 4), 4},
        {"eight titles", defaultOrder() + QStringList{QStringLiteral("日历")}, 6,
         withSpacer(defaultOrder(), 4), 4},
        {"seven in another order", reversed, 2, withSpacer(reversed, 2), 2},
        {"a spacer row of 99", reversed, 99, withSpacer(reversed, 4), 4},
        {"a spacer row of -1", reversed, -1, withSpacer(reversed, 4), 4},
    };
    for (const Case& c : cases) {
        defaults().set(UserCenterMenu::kCellKey, c.stored);
        defaults().set(UserCenterMenu::kNullRowKey, c.storedRow);
        open();
        EXPECT_EQ(rowsShown(), c.shown) << c.name;
        EXPECT_EQ(center->nullIndexPath(), c.row) << c.name;
        // The row in use is written back, so a stored 99 has become 4 after loading.
        EXPECT_EQ(defaults().integer(UserCenterMenu::kNullRowKey), c.row) << c.name;
    }
}

TEST_F(UserCenterMenuScreen, AStoredTitleThatIsNoEntryShowsWithoutAnIconAndOpensNothing) {
    QStringList stored = defaultOrder();
    // The list still has seven titles, so it passes the length check and the unknown title reaches
    // the screen.
    stored[0] = QStringLiteral("扫一扫");
    defaults().set(UserCenterMenu::kCellKey, stored);
    defaults().set(UserCenterMenu::kNullRowKey, 4);
    open();
    EXPECT_EQ(cellAt(0)->titleLable()->text(), "扫一扫");
    EXPECT_TRUE(cellAt(0)->iconImgView()->image().isNull());
    tapRow(0);
    EXPECT_EQ(top(), center);
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(UserCenterMenuScreen, DraggingTheLastEntryToTheTopWalksItUpOneRowAtATime) {
    open();
    dragRow(7, 0, false);
    ASSERT_NE(center->rowDrag()->snapshot(), nullptr) << "the lifted row follows the finger as a snapshot";
    EXPECT_EQ(center->rowDrag()->sourceRow(), 0);
    ScreenShots::save(&window, QStringLiteral("user_center_drag"));
    Finger::release(&window, rowCentre(0));
    ASSERT_TRUE(waitFor([this] { return !center->rowDrag()->sourceRow(); }));

    QStringList expected = defaultOrder();
    // The last entry is title 6 at row 7. On its way up it changes places with the spacer at row
    // 4, which is why the spacer ends at 5.
    expected.move(6, 0);
    EXPECT_EQ(rowsShown(), withSpacer(expected, 5));
    EXPECT_EQ(defaults().object(UserCenterMenu::kCellKey).toStringList(), expected);
    EXPECT_EQ(defaults().integer(UserCenterMenu::kNullRowKey), 5);
    EXPECT_EQ(center->rowDrag()->snapshot(), nullptr);
    EXPECT_EQ(cellAt(0)->alpha(), 1.0) << "the dropped row shows again";
    EXPECT_FALSE(cellAt(0)->isHidden());
}

TEST_F(UserCenterMenuScreen, DraggingTheSpacerToTheTopStoresRowZeroAndATapOnItOpensNothing) {
    open();
    dragRow(4, 0);
    ASSERT_TRUE(waitFor([this] { return !center->rowDrag()->sourceRow(); }));
    EXPECT_EQ(defaults().integer(UserCenterMenu::kNullRowKey), 0);
    // The spacer passes four titles without changing their order among themselves, so the stored
    // list stays as it was and the row alone goes from 4 to 0.
    EXPECT_EQ(defaults().object(UserCenterMenu::kCellKey).toStringList(), defaultOrder());
    EXPECT_EQ(rowsShown(), withSpacer(defaultOrder(), 0));
    EXPECT_EQ(table()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), UserCenter::kSpacerHeight);

    tapRow(0);
    EXPECT_EQ(top(), center);
    EXPECT_TRUE(alerts->shown.isEmpty());
}

TEST_F(UserCenterMenuScreen, OnlyTheNoticeEntryIsMarkedForNewNoticesAndItsTapClearsTheMarkAtOnce) {
    defaults().set(SetupManager::kNoticeUpdateKey, 1);
    defaults().set(SetupManager::kVersionUpdateKey, 0);
    // Held so that no answer from the server can replace the flags set above while the marks are
    // checked.
    server.setFault("getappparam", FakeFault::hold());
    open();
    EXPECT_EQ(markedRows(), QStringList{UserCenterMenu::kNotices});
    ScreenShots::save(&window, QStringLiteral("user_center_marked"));

    tapRow(5);
    ASSERT_NE(qobject_cast<SystemNoticeTableViewController*>(top()), nullptr);
    EXPECT_FALSE(defaults().boolValue(SetupManager::kNoticeUpdateKey));
    EXPECT_TRUE(markedRows().isEmpty());
    server.releaseHeld();
}

TEST_F(UserCenterMenuScreen, TheVersionEntryTrustsOnlyWhatTheVersionCheckAnnounced) {
    defaults().set(SetupManager::kVersionUpdateKey, 1);
    server.setFault("getappparam", FakeFault::hold());
    open();
    EXPECT_EQ(markedRows(), QStringList{UserCenterMenu::kVersion}) << "the stored flag marks the row";
    // Row 6 is title 5, below the spacer. With the answer held no version has been announced, so
    // the tap reports the app as current despite the stored flag.
    tapRow(6);
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.title, "提示");
    EXPECT_EQ(alerts->shown[0].alert.message, "当前已经是最新版本!");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"知道了"});
    server.releaseHeld();
}

TEST_F(UserCenterMenuScreen, TheUpdateAlertOpensOnlyAnHttpOrHttpsAddress) {
    OpenedAddresses addresses;
    for (const QString& address :
         {QStringLiteral("ftp://example.com/zelvaro"), QStringLiteral("javascript:alert(1)"),
          QStringLiteral("https://example.com/zelvaro")}) {
        server.withData([&](FakeData& data) {
            data.setupInfo = {
                {"applastversion", "99.0"}, {"appupaddress", address}, {"info", "新版本"}, {"isforce", 0}};
        });
        alerts->shown.clear();
        // The shared manager outlives each user center; without the reset, the answer from the
        // previous address could still be in use.
        SetupManager::shareInstance().setupInfoData.reset();
        open();
        // A tap before the announcement would bring up the alert for a current version instead.
        ASSERT_TRUE(waitFor([this] { return center->isHadVersionUpdate(); })) << address.toStdString();
        tapRow(6);
        ASSERT_FALSE(alerts->shown.isEmpty());
        const qsizetype last = alerts->shown.size() - 1;
        EXPECT_EQ(alerts->shown[last].alert.title, "更新提示");
        EXPECT_EQ(alerts->shown[last].alert.message, "新版本");
        // The alert appears for all three addresses; the scheme matters when button 1 is tapped,
        // and the first two then open nothing.
        alerts->tap(last, 1);
    }
    EXPECT_EQ(addresses.opened, QStringList{"https://example.com/zelvaro"});
}

TEST_F(UserCenterMenuScreen, SignOutThenSignInAsAnotherUserRedrawsTheHeaderAndKeepsTheOrder) {
    open();
    // One step is enough to make the order differ from the default, so a reset at sign-out would
    // show in the last check.
    dragRow(7, 6);
    const QStringList order = rowsShown();
    EXPECT_EQ(center->headerView()->lbName()->text(), "王晓明");
    EXPECT_EQ(center->headerView()->lbSex()->text(), "男");

    QString otherPhone;
    QString otherName;
    server.withData([&](FakeData& data) {
        data.users[1].sex = 2;
        otherPhone = data.users[1].phone;
        otherName = data.users[1].name;
    });
    Finger::tap(center->footerView()->exitButton());
    EXPECT_TRUE(center->logouted());
    signInThroughServer(otherPhone);
    // Posted after the sign-in, so that the new user's details are in place when the center
    // redraws its header.
    NotificationCenter::defaultCenter().post(kLoginNotification);
    EXPECT_FALSE(center->logouted());
    EXPECT_EQ(center->headerView()->lbName()->text(), otherName);
    EXPECT_EQ(center->headerView()->lbSex()->text(), "女");
    EXPECT_EQ(center->headerView()->lbPhoneNumber()->text(), otherPhone);
    EXPECT_EQ(rowsShown(), order);
}

} // namespace
