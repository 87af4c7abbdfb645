/*
 * Drives the customer book screen against a fake server: the first download and its progress bar,
 * the three tabs with their index bars, sign-out, and the shared cloud button. Many tests put a
 * fault on the page requests, open the screen, check what shows while an answer is held or failed,
 * and then compare the tables with the server's own data. A fault has to be set before the action
 * that sends the request it should catch. The download manager and the notification center are
 * shared instances, so tests also act on the screen through them.
 */
#include "customers/CustomerBookFixture.h"

#include "app/TabScreens.h"
#include "customers/CustomerDownloadBar.h"
#include "data/net/NetNotifications.h"
#include "data/sync/SyncNotifications.h"
#include "data/ui/CloudManager.h"
#include "kit/widgets/PromptView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoadingIndicatorView.h"
#include "platform/ui/TableHeaderFooterView.h"
#include "platform/ui/TableIndexBar.h"
#include "platform/ui/TableViewCell.h"
#include "support/ScreenShots.h"
#include "support/TestPage.h"

#include <cmath>

namespace {

// Adds two independent counts to the base fixture, the customers on the server and the rows in a
// table, so that a test can compare what was stored with what is shown.
class CustomerBookScreen : public CustomerBookFixture {
protected:
    // Every customer of the signed-in salesperson on the server.
    qsizetype ownCustomers() {
        // Without a user id this falls back to 0 and counts the customers whose salesId is 0, so
        // the result only means something after a sign-in.
        const qint64 sid = UserInfo::User()->userId.value_or(0);
        return server.withData([sid](FakeData& data) {
            return std::count_if(data.customers.begin(), data.customers.end(),
                                 [sid](const FakeCustomer& customer) { return customer.salesId == sid; });
        });
    }

    // Renames own customers so that every letter from A to Z and "#" has one, gives one the
    // level "未知", and keeps the rest as generated.
    void spreadOverEveryLetter() {
        const qint64 sid = UserInfo::User()->userId.value_or(0);
        server.withData([sid](FakeData& data) {
            // Holds 27 names in the end, 26 letters and one that starts with a digit. The user
            // needs at least 27 customers, or the last names are never given out and their
            // sections stay missing.
            QStringList names;
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                names.append(QString(QChar(letter)) + QStringLiteral("先生"));
            }
            // A name that starts with a digit belongs to no letter, which is what fills the "#"
            // section.
            names.append(QStringLiteral("8号客户"));
            int next = 0;
            for (FakeCustomer& customer : data.customers) {
                // Skips other salespeople's customers without using up a name, and leaves own
                // customers alone once the names have run out.
                if (customer.salesId != sid || next >= names.size()) {
                    continue;
                }
                customer.name = names.at(next);
                // The first own customer, renamed "A先生", gets level -1, which the level tab lists
                // under "未知". The others keep their level.
                customer.markLevel = next == 0 ? -1 : customer.markLevel;
                ++next;
            }
        });
    }

    // Adds up the rows of every section, so the same count serves a flat list and one grouped by
    // level or letter. It asks the table and not the data behind it, so it also shows whether the
    // table was reloaded.
    int rows(int tab) const {
        PullTableView* table = book->table(tab);
        int count = 0;
        for (int section = 0; section < table->numberOfSections(); ++section) {
            count += table->numberOfRowsInSection(section);
        }
        return count;
    }
};

TEST_F(CustomerBookScreen, TheFirstAppearanceShowsTheBarAtItsStartOverEmptyTablesAndLocksTheSegments) {
    // Holding the page request freezes the download at its start, so the bar and the lock can be
    // checked without a race. It is set before open() because opening starts the download.
    server.setFault(kPages, FakeFault::hold());
    open();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    ASSERT_NE(book->downloadProgressBar(), nullptr);
    EXPECT_EQ(book->downloadProgressBar()->progress(), CustomerDownloadBar::kFirstProgress);
    EXPECT_EQ(book->downloadProgressBar()->frame(), QRectF(60, 200, 200, 10));
    EXPECT_TRUE(book->downloadProgressBar()->isStripeAnimating());
    EXPECT_TRUE(book->isLocked());
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_EQ(rows(tab), 0);
    }
    EXPECT_GE(recorded(QStringLiteral("View_MCPage_RCSubPage")), 1);

    // The same tap is made twice, once under the lock and once after the download. The second one
    // proves that the lock, and not a missed tap, kept the first from working.
    tapSegment(CustomerBook::LevelTab);
    EXPECT_EQ(book->curSelectSegmentIndex(), CustomerBook::RecentTab) << "taps are ignored while locked";
    // Releasing lets the waiting answer go, and clearing the fault keeps later page requests from
    // being held in their turn.
    server.releaseHeld(kPages);
    server.clearFaults();
    finishDownload();
    tapSegment(CustomerBook::LevelTab);
    EXPECT_EQ(book->curSelectSegmentIndex(), CustomerBook::LevelTab);
}

TEST_F(CustomerBookScreen, AFailedFirstDownloadLeavesTheListsEmptyAndTheControlsOn) {
    // With the page request failing there is no stored book to fall back on, so the screen has to
    // end its download with empty lists and still give the controls back.
    server.setFault(kPages, FakeFault::status(500));
    open();
    finishDownload();
    EXPECT_EQ(book->downloadProgressBar(), nullptr) << "faded out and removed";
    EXPECT_FALSE(book->isLocked());
    EXPECT_TRUE(book->uidata()->datas.isEmpty());
    EXPECT_EQ(rows(CustomerBook::RecentTab), 0);
}

TEST_F(CustomerBookScreen, APullBeforeTheFirstDownloadRunsAFullOneWithOneBarAndEndsTheSpinnersASecondLater) {
    // The first download is made to fail so that the book still counts as never downloaded when
    // the pull comes. That is what makes the pull run a full download with a bar.
    server.setFault(kPages, FakeFault::status(500));
    open();
    finishDownload();
    server.clearFaults();
    server.setFault(kPages, FakeFault::hold());
    // A drag of 200 points downwards on the visible table, from y 60 to y 260, starts the refresh.
    Finger::drag(shownTable(), QPointF(160, 60), QPointF(160, 260));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    StripedProgressBar* bar = book->downloadProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->progress(), CustomerDownloadBar::kFirstProgress);
    // The pull was made on the visible table, yet the level table refreshes too: the tabs share
    // one download and so one refreshing state.
    EXPECT_TRUE(book->levelTable()->isRefreshing());

    // A second pull while the first download is still held must join it. Both the pointer and the
    // number of bars in the view are checked, so neither a replaced bar nor an extra one passes.
    book->pullToRefresh();
    EXPECT_EQ(book->downloadProgressBar(), bar) << "the running download keeps its one bar";
    EXPECT_EQ(book->view()->findChildren<StripedProgressBar*>().size(), 1);
    // The spinners end by the clock and not by the download, which is still held here. The bar is
    // what keeps showing that it runs.
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(shownTable()->isRefreshing());
    EXPECT_EQ(book->downloadProgressBar(), bar) << "the bar goes on";

    server.clearFaults();
    server.releaseHeld(kPages);
    finishDownload();
    EXPECT_EQ(book->uidata()->datas.size(), ownCustomers());
}

TEST_F(CustomerBookScreen, AnEmptyBookShowsThePlaceholderOnEveryTabUntilACustomerArrives) {
    signIn(colleaguePhone());
    // The colleague has no customers on the server. The check below guards this precondition,
    // since the placeholder would rightly be missing otherwise.
    ASSERT_EQ(ownCustomers(), 0);
    openDownloaded();
    for (int tab = 0; tab < 3; ++tab) {
        View* placeholder = book->table(tab)->viewWithTag(PromptView::kTag);
        ASSERT_NE(placeholder, nullptr) << tab;
        QStringList texts;
        for (const Label* label : placeholder->findChildren<Label*>()) {
            texts.append(label->text());
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("努力拼搏怎能没有自己的专属客户！"))) << tab;
    }
    CustomerBookEntity arriving;
    arriving.cid = 4242;
    arriving.name = QStringLiteral("新客户");
    // The full pinyin is given because the letter tab, checked at the end, needs a letter to file
    // the customer under.
    arriving.nameFullPY = QStringLiteral("xinkehu");
    // No wait follows the post, so the screen has to take the customer in and drop all three
    // placeholders before post() returns.
    NotificationCenter::defaultCenter().post(kUploadRightNowSuccessNotification,
                                             QVariant::fromValue(arriving));
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_EQ(book->table(tab)->viewWithTag(PromptView::kTag), nullptr) << tab;
    }
    EXPECT_EQ(rows(CustomerBook::LetterTab), 1);
}

TEST_F(CustomerBookScreen, AFailedLaterDownloadShowsTheStoredBook) {
    CustomerDownloadManager* downloads = CustomerDownloadManager::shareInstance();
    // Downloads the book through the manager before the screen exists. The screen then opens on a
    // book that was downloaded once, and its own failing download has stored customers to fall
    // back on.
    downloads->downloadCustomerBook(false);
    ASSERT_TRUE(waitFor([&] { return !downloads->isDownloading(); }));
    ASSERT_TRUE(UserInfo::isCustomerBookHadDownload());
    server.setFault(kPages, FakeFault::status(500));
    open();
    finishDownload();
    EXPECT_EQ(book->uidata()->datas.size(), ownCustomers());
    // Recent rows can equal the number of own customers only while that number is within the
    // recent list's limit, which holds for the generated data but not for the thousand customers
    // of the next test.
    EXPECT_EQ(rows(CustomerBook::RecentTab), ownCustomers());
    EXPECT_EQ(book->recentTable()->viewWithTag(PromptView::kTag), nullptr) << "no empty-book placeholder";
}

TEST_F(CustomerBookScreen, AThousandCustomersMoveTheBarPageByPageAndFillTheListsOnlyAtTheEnd) {
    server.withData([](FakeData& data) {
        const qint64 sid = data.userByPhone(FakeData::kDemoPhone)->id;
        // A copy and not a reference, since the appends below can move the list's elements and
        // would leave a reference dangling.
        const FakeCustomer model = data.customers.last();
        for (int i = 0; i < 1000; ++i) {
            FakeCustomer customer = model;
            customer.id = data.nextId();
            customer.salesId = sid;
            customer.name = QStringLiteral("客户%1").arg(i);
            // Gives each customer a contact time of its own: customer 0 keeps the model's,
            // customer 1 is 60000 earlier and customer 999 is 59940000 earlier, which still fits
            // an int.
            customer.lastContactTime -= i * 60000;
            data.customers.append(customer);
        }
    });
    // Holds only the request whose pageindex is 3. The pages asked for before it are answered, so
    // the bar has moved by the time the download stops there.
    FakeFault third = FakeFault::hold();
    third.whenKey = QStringLiteral("pageindex");
    third.whenValue = QStringLiteral("3");
    server.setFault(kPages, third);
    open();
    // The start value is recorded before any waiting, so that the list is never empty when last()
    // is read below.
    QList<double> seen{book->downloadProgressBar()->progress()};
    // The condition also samples the bar each time it is polled and notes every new value. It is
    // met only when page 3 is held and the bar has caught up with the manager's progress, because
    // the bar may still be on its way when the request arrives.
    ASSERT_TRUE(waitFor([&] {
        const double now = book->downloadProgressBar()->progress();
        if (now != seen.last()) {
            seen.append(now);
        }
        return server.heldCount(kPages) == 1 &&
               now == CustomerDownloadManager::shareInstance()->downloadProgress() &&
               now > CustomerDownloadBar::kFirstProgress;
    }));
    EXPECT_LT(seen.last(), 1.0);
    // Sorted samples mean that the bar never went backwards between two polls.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(book->uidata()->datas.isEmpty()) << "nothing shows before the download ends";
    window.layoutIfNeeded();
    ScreenShots::save(&window, QStringLiteral("customer-book-downloading"));

    server.releaseHeld(kPages);
    server.clearFaults();
    finishDownload();
    EXPECT_GE(seen.size(), 2);
    EXPECT_EQ(book->uidata()->datas.size(), ownCustomers());
    // The two tabs differ here: the recent list stops at its limit, while the letter list shows
    // every own customer.
    EXPECT_EQ(rows(CustomerBook::RecentTab), CustomerBookUIData::kRecentLimit);
    EXPECT_EQ(rows(CustomerBook::LetterTab), ownCustomers());
}

TEST_F(CustomerBookScreen, EachTabShowsItsTableAndIndexBarWithHeadersForEveryLevelAndLetter) {
    spreadOverEveryLetter();
    openDownloaded();
    EXPECT_FALSE(book->recentTable()->isHidden());
    // The index bars are taken out of the view tree and not just hidden, so a missing superview is
    // the sign that a bar is not in use.
    EXPECT_EQ(book->indexBarLevel()->superview(), nullptr);
    EXPECT_EQ(book->indexBarCustomer()->superview(), nullptr);
    ScreenShots::save(&window, QStringLiteral("customer-book-recent"));

    tapSegment(CustomerBook::LevelTab);
    EXPECT_TRUE(book->recentTable()->isHidden());
    EXPECT_FALSE(book->levelTable()->isHidden());
    EXPECT_NE(book->indexBarLevel()->superview(), nullptr);
    EXPECT_EQ(book->indexBarCustomer()->superview(), nullptr);
    EXPECT_EQ(book->indexBarLevel()->titles(), book->uidata()->levelArray);
    EXPECT_EQ(book->indexBarLevel()->frame().width(), CustomerBook::kIndexBarWidth);
    EXPECT_EQ(book->indexBarLevel()->textOffset(), 3);
    EXPECT_EQ(book->indexBarLevel()->textColor(), QColor(189, 189, 189));
    // The position of "未知" among the levels is also its section number, which the header check in
    // the loop relies on. indexOf gives -1 when it is absent, hence the check that follows.
    const int unknown = int(book->uidata()->levelArray.indexOf(QStringLiteral("未知")));
    ASSERT_GE(unknown, 0);
    PullTableView* levels = book->levelTable();
    for (int section = 0; section < levels->numberOfSections(); ++section) {
        // A header view can only be asked for while its section is on screen, so each section is
        // scrolled to the top and laid out first.
        levels->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableView::ScrollPosition::Top, false);
        window.layoutIfNeeded();
        // The gap between a section's top and its first row is the space kept for the header. It
        // must be the same for each level, whichever kind of header the level has.
        EXPECT_EQ(levels->rectForRowAtIndexPath(IndexPath::forRow(0, section)).top() -
                      levels->rectForSection(section).top(),
                  CustomerBook::kSectionHeaderHeight);
        // A level without a header of its own keeps the table's plain, empty one.
        View* header = levels->headerViewForSection(section);
        ASSERT_NE(header, nullptr);
        // Only the "未知" section may have the table's own header class. For the other levels the
        // cast has to fail, because they bring a view of their own.
        EXPECT_EQ(qobject_cast<TableHeaderFooterView*>(header) != nullptr, section == unknown) << section;
    }
    levels->setContentOffset(QPointF());
    ScreenShots::save(&window, QStringLiteral("customer-book-level"));

    tapSegment(CustomerBook::LetterTab);
    EXPECT_FALSE(book->customerTable()->isHidden());
    EXPECT_EQ(book->indexBarLevel()->superview(), nullptr);
    EXPECT_NE(book->indexBarCustomer()->superview(), nullptr);
    EXPECT_EQ(book->indexBarCustomer()->textOffset(), 6);
    QStringList headers;
    PullTableView* letters = book->customerTable();
    for (int section = 0; section < letters->numberOfSections(); ++section) {
        letters->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableView::ScrollPosition::Top, false);
        window.layoutIfNeeded();
        // A section without a header view is passed over here without an error, but its letter is
        // then missing from the list and the comparison with the expected letters fails.
        if (View* header = letters->headerViewForSection(section)) {
            EXPECT_EQ(header->frame().height(), CustomerBook::kSectionHeaderHeight);
            EXPECT_EQ(header->backgroundColor(), QColor(225, 225, 225));
            headers.append(qobject_cast<Label*>(header->subviews().value(0))->text());
        }
    }
    QStringList expected;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        expected.append(QString(QChar(letter)));
    }
    expected.append(QStringLiteral("#"));
    // Compares order as well as content: A to Z first and "#" at the end, 27 headers in all.
    EXPECT_EQ(headers, expected);
    letters->setContentOffset(QPointF());
    ScreenShots::save(&window, QStringLiteral("customer-book-letters"));

    tapSegment(CustomerBook::RecentTab);
    EXPECT_EQ(book->indexBarLevel()->superview(), nullptr);
    EXPECT_EQ(book->indexBarCustomer()->superview(), nullptr);
    // Each of the other two tabs was opened once, so each page event must be there exactly once.
    // Going back to the recent tab must not add another.
    EXPECT_EQ(recorded(QStringLiteral("View_MCPage_RankSubPage")), 1);
    EXPECT_EQ(recorded(QStringLiteral("View_MCPage_PBSubPage")), 1);
}

// A letter pressed on the index bar: its section's header comes to the top and the section's
// first card shows whole just under it.
TEST_F(CustomerBookScreen, ALetterPressedOnTheIndexBarShowsItsFirstCardUnderItsHeader) {
    spreadOverEveryLetter();
    openDownloaded();
    tapSegment(CustomerBook::LetterTab);
    TableIndexBar* bar = book->indexBarCustomer();
    PullTableView* letters = book->customerTable();
    // The order makes the table jump forwards to C, further on to M and then back to B, so both
    // scroll directions are covered.
    for (const QString& letter : {QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("B")}) {
        const int section = int(bar->titles().indexOf(letter));
        ASSERT_GE(section, 0) << letter.toStdString();
        double first = -1;
        double last = -1;
        // Probes the bar one point at a time for the stretch that belongs to this letter. If y 40
        // to 52 gave its index, first would be 40, last 52, and the tap would land at 46, well
        // away from the neighbouring letters.
        for (double y = 0; y < bar->bounds().height(); ++y) {
            if (bar->titleIndexAt(y) == section) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        ASSERT_GE(first, 0) << letter.toStdString();
        Finger::tap(&window,
                    bar->convertPoint(QPointF(bar->bounds().width() / 2, (first + last) / 2), nullptr));
        window.layoutIfNeeded();
        View* header = letters->headerViewForSection(section);
        TableViewCell* card = letters->cellForRowAtIndexPath(IndexPath::forRow(0, section));
        ASSERT_NE(header, nullptr) << letter.toStdString();
        ASSERT_NE(card, nullptr) << letter.toStdString();
        // Within a pixel line: frames are drawn on whole pixels.
        EXPECT_LT(std::abs(header->frame().top() - letters->contentOffset().y()), 1)
            << "the header at the top";
        // The two checks together fix the card's place: not covered by the header, and less than
        // one point below it.
        EXPECT_GE(card->frame().top(), header->frame().bottom()) << letter.toStdString();
        EXPECT_LT(card->frame().top() - header->frame().bottom(), 1) << "the card right under its header";
    }
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("customer-book-index-jump")).isEmpty());
}

TEST_F(CustomerBookScreen, SignOutEmptiesTheTablesAtOnceAndTheNewScreenOpensOnTheRecentList) {
    openDownloaded();
    tapSegment(CustomerBook::LetterTab);
    // A QPointer turns null when its object is deleted, so the end of the test can tell that the
    // old screen is really gone. A plain pointer would dangle.
    const QPointer<CustomerBook> old = book;
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_EQ(rows(tab), 0) << tab;
    }
    // The shared lists are still the old screen's after the sign-out. They have been emptied in
    // place and not swapped for others.
    EXPECT_EQ(GlobalManager::shareInstance().customerBookUIData(), old->uidata());
    CustomerBookEntity returning;
    // Posts the kind of arrival that would add a row for a signed-in user. The old screen still
    // exists at this point, so it is the sign-out that has to make it deaf.
    returning.cid = 99;
    returning.updateType = 1;
    NotificationCenter::defaultCenter().post(kUploadRightNowSuccessNotification,
                                             QVariant::fromValue(returning));
    EXPECT_TRUE(old->uidata()->datas.isEmpty()) << "a signed-out screen reacts to nothing";

    TabScreens::renewRoot(stack, 1);
    book = stack->customerbook();
    ASSERT_NE(book, old);
    EXPECT_EQ(stack->viewControllers(), QList<ViewController*>{book});
    EXPECT_EQ(stack->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(book->curSelectSegmentIndex(), CustomerBook::RecentTab);
    // The old screen may outlive renewRoot() for a moment, so its deletion is waited for and not
    // expected at once.
    EXPECT_TRUE(waitFor([&] { return old.isNull(); }));
}

TEST_F(CustomerBookScreen, AfterASignOutMidDownloadTheNextUsersScreenRunsItsOwnDownloadToTheEnd) {
    server.setFault(kPages, FakeFault::hold());
    open();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    // The app's order: the sign-in screen covers the tabs before the book is replaced.
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    // Cancelling makes the manager report a failure while the old screen is still there. Because
    // the sign-out was posted first, the bar must stay at its first value.
    CustomerDownloadManager::shareInstance()->cancelDownload();
    EXPECT_EQ(book->downloadProgressBar()->progress(), CustomerDownloadBar::kFirstProgress)
        << "the signed-out screen ignores the failure report";
    signOut();
    main->presentViewController(new TestPage(QStringLiteral("登录")), false);
    TabScreens::renewRoot(stack, 1);
    // The fault is cleared before the next user signs in, or that user's page request would be
    // held as well and the download could not end.
    server.clearFaults();
    server.releaseHeld(kPages);
    signIn(colleaguePhone());
    main->dismissViewControllerAnimated(false);
    window.layoutIfNeeded();
    book = stack->customerbook();
    // The new screen was made under the cover. Once the cover is gone it has to load its view and
    // show a bar of its own, which proves that the cancelled download does not block the next.
    ASSERT_TRUE(waitFor([&] { return book->isViewLoaded() && book->downloadProgressBar(); }));
    finishDownload();
    EXPECT_EQ(book->downloadProgressBar(), nullptr);
    EXPECT_EQ(book->uidata()->datas.size(), ownCustomers());
    EXPECT_FALSE(book->isLocked());
}

TEST_F(CustomerBookScreen, TheOneSpinnerSitsInTheNewestCloudButton) {
    openDownloaded();
    LoadingIndicatorView* spinner = CloudManager::shareInstance()->smallActivityIndicatorView();
    BarButtonItem* first = stack->rightButton();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(spinner->isDescendantOfView(first->customView()));
    // A view has one superview at a time, so making a second button moves the shared spinner and
    // cloud button out of the first. Both must be found in the newest one.
    tabs->navigationItem()->setRightBarButtonItem(stack->createRightButton());
    BarButtonItem* second = stack->rightButton();
    ASSERT_NE(second, first);
    EXPECT_TRUE(spinner->isDescendantOfView(second->customView()));
    EXPECT_EQ(CloudManager::shareInstance()->cloudBtn()->superview(), second->customView());
}

} // namespace
