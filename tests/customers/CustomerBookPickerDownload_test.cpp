/*
 * Opens the customer-book picker against a fake server before the book has been downloaded, and
 * follows the download from the progress bar to the filled list. Each test puts a fault on the
 * page request to hold or break it, opens the picker, checks what it shows at that moment, then
 * clears the fault and waits for the list. The download manager is one shared instance whose state
 * outlives a picker, so cases run in a loop reset it between passes. Holding a request lets a test
 * look at a half-finished download without racing it.
 */
#include "PickersFixture.h"

#include "customers/CustomerDownloadBar.h"
#include "data/sync/CustomerDownloadManager.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "sync/RecordingDownloadDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kPages = QStringLiteral("getclientsbyincrementalupdate");

// The customer-book picker opened before the salesperson's book was ever downloaded, the
// server holding a book of two pages: the picker downloads it as the "我的客户" tab does.
class BookPickerBeforeTheDownload : public BookPicker {
protected:
    BookPickerBeforeTheDownload() : BookPicker(FakeData::generated(370)) {}

    void SetUp() override {
        BookPicker::SetUp();
        ASSERT_FALSE(UserInfo::isCustomerBookHadDownload());
        // Counted from the server's data rather than taken as 370, because only customers whose
        // salesId is the demo user's belong to the book.
        customers = server.withData([](FakeData& data) {
            const qint64 me = data.userByPhone(FakeData::kDemoPhone)->id;
            return std::count_if(data.customers.cbegin(), data.customers.cend(),
                                 [me](const FakeCustomer& customer) { return customer.salesId == me; });
        });
        // More than one page and at most two: the progress of 0.5 and the two expected requests
        // below both depend on this range.
        ASSERT_GT(customers, CustomerDownloadManager::kPageSize);
        ASSERT_LE(customers, 2 * CustomerDownloadManager::kPageSize);
    }

    static CustomerDownloadManager* downloads() { return CustomerDownloadManager::shareInstance(); }

    // The book's first download again, for the next case.
    void forgetTheBook() {
        // The picker leaves the stack before the book is reset, so the next open() starts with a
        // new one. The received requests are cleared too, because the next pass counts its own
        // from zero.
        stack->popToRootViewControllerAnimated(false);
        downloads()->resetCustomerBook();
        ASSERT_FALSE(UserInfo::isCustomerBookHadDownload());
        server.clearReceivedRequests();
    }

    // Sums over the sections, since the list is split by index title and no single section holds
    // the whole book.
    qsizetype rows() const {
        qsizetype count = 0;
        for (int section = 0; section < picker->tableView()->numberOfSections(); ++section) {
            count += picker->tableView()->numberOfRowsInSection(section);
        }
        return count;
    }

    // Waits for the download's end and the picker's build from the store, then drives the
    // second before the list shows.
    void waitForTheList() {
        // All three conditions are needed: the download can be over while the bar is still up or
        // the picker's data is not yet built.
        ASSERT_TRUE(waitFor([&] {
            return !downloads()->isDownloading() && !picker->downloadBar() &&
                   picker->uidata()->datas.size() == customers;
        }));
        complete();
        ASSERT_FALSE(picker->tableView()->isRefreshing());
    }

    bool saysItFailed() const {
        return Ui::shows(window.get(), CustomerBookSelectedController::kDownloadFailedText);
    }

    // Down on the list and let go past the refresh distance.
    void pullDown() { Finger::drag(picker->tableView(), QPointF(160, 60), QPointF(160, 260)); }

    qsizetype customers = 0;
};

TEST_F(BookPickerBeforeTheDownload, ItShowsTheDownloadsBarThenTheCustomers) {
    // Only page 2 is held, so page 1 completes and the download stands still at exactly half.
    server.setFault(kPages, FakeFault::hold().whenParam(QStringLiteral("pageindex"), QStringLiteral("2")));
    open(&chooser);
    ASSERT_NE(picker->downloadBar(), nullptr) << "the bar shows before the first page is in";
    EXPECT_EQ(picker->downloadBar()->progress(), CustomerDownloadBar::kFirstProgress);
    // Waits for both facts, so the test does not depend on whether the second request reaches the
    // server before or after the progress is updated.
    ASSERT_TRUE(
        waitFor([&] { return server.heldCount(kPages) == 1 && downloads()->downloadProgress() == 0.5; }));
    CustomerDownloadBar* bar = picker->downloadBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(window.get()));
    EXPECT_EQ(bar->progress(), 0.5) << "one page of two";
    EXPECT_TRUE(bar->isStripeAnimating());
    EXPECT_TRUE(picker->tableView()->isRefreshing());
    EXPECT_TRUE(Ui::shows(window.get(), QStringLiteral("加载中...")));
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(saysItFailed());
    window->layoutIfNeeded();
    ScreenShots::save(window.get(), QStringLiteral("picker-customer-book-downloading"));

    // The fault goes first, then the held request is let through; in the other order a request
    // arriving in between would be held again.
    server.clearFaults();
    server.releaseHeld(kPages);
    waitForTheList();
    EXPECT_EQ(rows(), customers);
    EXPECT_EQ(picker->indexBar()->titles(), sections());
    EXPECT_FALSE(Ui::shows(window.get(), QStringLiteral("加载中...")));
    EXPECT_TRUE(UserInfo::isCustomerBookHadDownload());
    EXPECT_EQ(server.receivedRequests(kPages).size(), 2) << "one download of two pages";

    // Copied by value before the tap, because the choice returns to the host and the picker's own
    // data can't be relied on afterwards.
    const CustomerBookEntity first = *picker->getDataSectionIndex(0, 0);
    tapRow(0, 0);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; }));
    EXPECT_EQ(chooser.cids, QList<qint64>{first.cid});
}

TEST_F(BookPickerBeforeTheDownload, AFailedDownloadIsSaidInWordsAndAPullDownloadsAgain) {
    const struct {
        const char* name;
        FakeFault fault;
    } cases[] = {
        {"a server error", FakeFault::status(500)},
        {"a dropped connection", FakeFault::dropConnection()},
        {"a reply without its result", FakeFault::missingResult()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setFault(kPages, c.fault);
        open(&chooser);
        ASSERT_TRUE(waitFor([&] { return saysItFailed(); }));
        EXPECT_EQ(picker->downloadBar(), nullptr);
        EXPECT_FALSE(picker->tableView()->isRefreshing()) << "the list is free to be pulled";
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(UserInfo::isCustomerBookHadDownload());
        // The loop variable is a reference into the array, so comparing addresses picks out the
        // first case; one picture is enough, as the failure looks the same to these checks in each
        // case.
        if (&c == &cases[0]) {
            window->layoutIfNeeded();
            ScreenShots::save(window.get(), QStringLiteral("picker-customer-book-download-failed"));
        }

        server.clearFaults();
        pullDown();
        // Checked without waiting: the pull itself brings the bar back and takes the failure text
        // away, before any reply arrives.
        EXPECT_NE(picker->downloadBar(), nullptr) << "the pull downloads again";
        EXPECT_FALSE(saysItFailed());
        waitForTheList();
        EXPECT_EQ(rows(), customers);
        EXPECT_FALSE(saysItFailed());
        // A failed ASSERT inside a helper returns only from the helper; this wrapper also ends the
        // test, so the next case never starts on a book that was not reset.
        ASSERT_NO_FATAL_FAILURE(forgetTheBook());
    }
}

// The tab's download and the picker's are one, whichever of the two asked first.
TEST_F(BookPickerBeforeTheDownload, ADownloadUnderWayIsFollowedNotStartedAgain) {
    for (const bool tabFirst : {true, false}) {
        SCOPED_TRACE(tabFirst ? "the tab first" : "the picker first");
        // Page 1 is held so that the download is still under way when the second of the two asks
        // for it.
        server.setFault(kPages,
                        FakeFault::hold().whenParam(QStringLiteral("pageindex"), QStringLiteral("1")));
        // What the tab does as it first appears: it takes the reports and asks for the download.
        RecordingDownloadDelegate tab;
        const auto tabAppears = [&] {
            downloads()->addTarget(&tab);
            downloads()->downloadCustomerBook(false);
        };
        if (tabFirst) {
            tabAppears();
        }
        open(&chooser);
        if (!tabFirst) {
            tabAppears();
        }
        // Exactly one held request although both have asked; a second download would have sent its
        // own first page.
        ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
        EXPECT_NE(picker->downloadBar(), nullptr);

        server.clearFaults();
        server.releaseHeld(kPages);
        waitForTheList();
        EXPECT_EQ(rows(), customers);
        // Pages 1 and 2 of a single download. Another download starting after the release would
        // push the count above two.
        EXPECT_EQ(server.receivedRequests(kPages).size(), 2) << "one download of two pages";
        ASSERT_FALSE(tab.events.isEmpty());
        EXPECT_EQ(tab.events.last(), "finish") << "the tab heard the same download end";
        ASSERT_NO_FATAL_FAILURE(forgetTheBook());
    }
}

} // namespace
