/*
 * Opens a customer's detail page through each of its factory functions and checks what it shows
 * while a request is held, once it is answered and after it fails. Server faults, queued rows and
 * reminders are put in place before the page goes on the stack, so that its first load meets them.
 * Tests that need a loaded page call the fixture's open. Those that look at the page in mid-load
 * push it themselves, wait for the held request, release it and wait for settled. Reloads are set
 * off by posting notifications and counted in the server's list of received requests.
 */
#include "data/net/NetNotifications.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/TraceDB.h"
#include "deals/DealNotifications.h"
#include "detail/CustomerComment.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/AddNote.h"
#include "detail/DetailNotifications.h"
#include "detail/ForcastLevelAgreementController.h"
#include "detail/TodoDetailToolBarFix.h"
#include "fakeserver/FakeReply.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "support/Finger.h"
#include "support/ReminderSample.h"
#include "support/Ui.h"

// The detail page opened as each opener opens it, loading its customer, its evaluation row and
// its first-use guide, against the fake server.

namespace {

// A prefix of the longer name that the reload test gives the customer, so a contains check with
// this constant can't tell the two apart. That test looks for the full new name.
const QString kName = QStringLiteral("林海");

// The search overlay as the search bar runs it: a view tagged 100 over the app's window with a
// navigation stack of its own, whose root is the page.
struct SearchOverlay {
    // The stack is made a child of the view, and the struct has no destructor: whoever builds an
    // overlay ends it by deleting the view. The page must learn its stack through setDetailNavi
    // before the appearance calls run.
    SearchOverlay(Window& window, CustomerDetail* page)
        : view(new View(window.bounds())), stack(new BaseNavigationController(page)) {
        view->setTag(Popover::kSearchOverlayTag);
        window.addOverlay(view);
        stack->setParent(view);
        stack->view()->setFrame(view->bounds());
        view->addSubview(stack->view());
        page->setDetailNavi(stack);
        // The stack is put into the window by hand, so the appearance calls are made by hand as
        // well: appearing, without animation, and begin paired with end.
        stack->beginAppearanceTransition(true, false);
        stack->endAppearanceTransition();
    }
    View* view;
    BaseNavigationController* stack;
};

// Stands in for the screen that opened the page and counts how often the page hands the closing
// over to it. Nothing is popped or removed here, so a test that goes back has to clean up itself.
struct Closing : QObject, CustomerDetailProtocol {
    void popActionCallBack() override { ++pops; }
    int pops = 0;
};

class DetailPage : public CustomerDetailFixture {
protected:
    // Entries of the timeline that are records, not date lines.
    static QList<DetailRecord> records(const CustomerDetail* page) {
        // An entry counts as a record when it can't be read as a TimeDetailEntity. Date lines are
        // thus left out, and the expected counts don't depend on how many days the records are
        // spread over.
        QList<DetailRecord> found;
        for (const DetailRecord& record : page->cells()) {
            if (!record.as<TimeDetailEntity>()) {
                found.append(record);
            }
        }
        return found;
    }

    // Both conditions are needed: the last visible row must be the last cell, and the table must
    // be scrolled as far as it goes, since a last row that is only half in view would pass the
    // first check alone. Rows count from 0, so with 10 cells the last row is 9. An empty table is
    // not at its end, which also keeps last() from being called on an empty list.
    static bool atEnd(CustomerDetail* page) {
        TableView* table = page->traceTable();
        const QList<IndexPath> shown = table->indexPathsForVisibleRows();
        return !shown.isEmpty() && shown.last().row == int(page->cells().size()) - 1 &&
               qFuzzyCompare(table->contentOffset().y(), table->maximumContentOffset().y());
    }

    // The date lies far ahead, so the reminder is still to come whenever the tests run. A failed
    // ASSERT leaves just this helper; the calling test runs on but is marked as failed.
    void addReminder(qint64 cid) {
        ASSERT_GT(DBHelper::sharedInstance()->calendarQueueDB()->addEvent(
                      reminderSample(cid, "2099-05-01 10:00", "无")),
                  0);
    }

    // Sets the answer for the evaluprotocol key. With nullopt the pair is left out altogether,
    // while a null QString sends the pair with an empty text, so the two cases reach the page as
    // different replies. The value is captured by copy because the handler runs after this
    // function has returned.
    void answerAppConf(std::optional<QString> value) {
        server.addEndpoint(
            "getappconf",
            [value](const FakeRequest&, FakeData&) {
                QJsonArray pairs;
                // An unrelated pair comes first, so the page has to look for its key and can't
                // just take the first entry, and the list isn't empty when the key is missing.
                pairs.append(QJsonObject{{"key", "other"}, {"value", "1"}});
                if (value) {
                    pairs.append(QJsonObject{{"key", "evaluprotocol"}, {"value", *value}});
                }
                return FakeReply::list(pairs);
            },
            FakeServer::Access::Session);
    }
};

TEST_F(DetailPage, FromTheBookTheHeaderShowsTheEntryAtOnceThenTheLoadedTimelineAndTheNextReminder) {
    addReminder(kCustomer);
    Closing book;
    // Holding the reply stops the page in mid-load, which separates what the header takes from the
    // book entry from what arrives with the server's answer.
    server.setFault("getclientinfocps", FakeFault::hold());
    auto* page = CustomerDetail::fromCustomerBook(bookEntry(), &book);
    stack->pushViewController(page, false);
    // The push returns before the request has necessarily reached the server. Waiting for the held
    // count makes sure that the checks below see a load under way.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
    EXPECT_EQ(page->source(), CustomerDetailFromCustomerBook);
    EXPECT_FALSE(page->isFromSearch());
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_TRUE(page->headerView()->name()->text().contains(kName)) << "the entry's name before the load";
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->traceTable()->isUserInteractionEnabled()) << "no touches while loading";
    EXPECT_EQ(page->waitingView()->superview(), page->traceTable());

    server.releaseHeld("getclientinfocps");
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page->traceTable()->isUserInteractionEnabled());
    EXPECT_EQ(page->waitingView()->superview(), nullptr);
    EXPECT_EQ(records(page).size(), 7);
    EXPECT_EQ(page->headerView()->event()->text(), QStringLiteral("试驾"));
    ASSERT_TRUE(page->lastEventData());
    EXPECT_EQ(page->lastEventData()->clientID, kCustomer);
    EXPECT_EQ(recorded(QStringLiteral("View_CustomerDetailPage")), 1);
}

TEST_F(DetailPage, TheNextReminderIsReadAgainEachTimeThePageComesBack) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    EXPECT_FALSE(page->lastEventData());
    EXPECT_TRUE(page->headerView()->event()->isHidden());

    // AddNote goes on top of the page, so popping it brings the same page object back without
    // building a new one. The reminder is added in between and can only be picked up by a fresh
    // read.
    Finger::tap(page->toolbar()->moreBtn());
    ASSERT_NE(top<AddNote>(), nullptr);
    addReminder(kCustomer);
    stack->popViewControllerAnimated(false);
    // The read may still be running when the pop returns, so the test waits for the data and not
    // merely for the page to be on top.
    ASSERT_TRUE(waitFor([&] { return bool(page->lastEventData()); }));
    EXPECT_EQ(page->headerView()->event()->text(), QStringLiteral("试驾"));
    EXPECT_FALSE(page->headerView()->event()->isHidden());
    EXPECT_EQ(page->headerView()->eventTime()->text(), page->lastEventData()->timefinal);
}

TEST_F(DetailPage, FromALeadTheLeadIsKeptAndHandedToTheEditorsWithTheBookEntry) {
    addReminder(kCustomer);
    CustomerDetail* page = open(CustomerDetail::fromPendingLead(lead()));
    EXPECT_EQ(page->source(), CustomerDetailFromPendingLeads);
    ASSERT_TRUE(page->pendingMessageEntity());
    // No book entry was given, so the stored one is unset. The entry that getCustomerBookEntity
    // returns two lines below must still carry the lead's customer id, because the editors work
    // from it.
    EXPECT_FALSE(page->customerBookEntity());
    EXPECT_EQ(page->delegate(), nullptr);
    EXPECT_EQ(page->getCustomerBookEntity().cid, kCustomer);
    EXPECT_EQ(page->headerView()->event()->text(), QStringLiteral("试驾")) << "the lead's reminder";
    EXPECT_EQ(records(page).size(), 7);
}

TEST_F(DetailPage, FromSearchItRunsInTheOverlayWithoutTheGuideWhichStaysDue) {
    // Makes the guide due. Without this, a missing guide button would prove nothing about the
    // search opener.
    UserDefaultOperation::setIsFirstLoad(true);
    Closing search;
    // Both pages are built before the first pass, one from a book entry and one from a lead. Each
    // then gets an overlay of its own.
    for (CustomerDetail* page :
         {CustomerDetail::fromSearch(bookEntry(), &search), CustomerDetail::fromSearch(lead(), &search)}) {
        SearchOverlay overlay(window, page);
        ASSERT_TRUE(settled(page));
        EXPECT_EQ(page->source(), CustomerDetailFromSearch);
        EXPECT_TRUE(page->isFromSearch());
        EXPECT_EQ(page->navigationController(), overlay.stack);
        EXPECT_EQ(page->detailNavi(), overlay.stack);
        EXPECT_EQ(page->guidePageBtn(), nullptr);
        EXPECT_TRUE(UserDefaultOperation::isFirstLoad()) << "the flag is left for the app's own window";
        EXPECT_EQ(records(page).size(), 7);

        // The delegate here merely counts, so the overlay stays in the window after going back. It
        // is deleted before the next pass adds another view with the same tag.
        page->pressBack(nullptr);
        delete overlay.view;
    }
    EXPECT_EQ(search.pops, 2) << "back tells the overlay, which slides its window away";
}

TEST_F(DetailPage, FromAReminderTheHeaderWaitsForTheLoadSmsStaysOffAndNoReminderShows) {
    // The reminder is stored although none should show: its absence from the header is then due to
    // the opener and not to an empty table.
    addReminder(kCustomer);
    server.setFault("getclientinfocps", FakeFault::hold());
    // This opener hands over nothing but an id. There is no name for the header and no number for
    // the SMS check until the reply comes.
    auto* page = CustomerDetail::fromReminder(kCustomer);
    stack->pushViewController(page, false);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
    EXPECT_EQ(page->source(), CustomerDetailFromReminder);
    EXPECT_FALSE(page->headerView()->name()->text().contains(kName));
    EXPECT_FALSE(page->toolbar()->smsBtn()->isEnabled());

    server.releaseHeld("getclientinfocps");
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page->headerView()->name()->text().contains(kName));
    // The loaded number would pass the SMS rule, as the first row of the next test's table shows,
    // yet the button stays off because the check isn't repeated after the load.
    EXPECT_EQ(page->customerDetailEntity().phone, QStringLiteral("13912345678"));
    EXPECT_FALSE(page->toolbar()->smsBtn()->isEnabled()) << "checked once, on the opener's number";
    EXPECT_FALSE(page->lastEventData());
    EXPECT_TRUE(page->headerView()->event()->text().isEmpty());
    EXPECT_EQ(page->getCustomerBookEntity().cid, 0) << "a blank entry for the editors";
}

TEST_F(DetailPage, SmsIsOnOnlyForElevenCharactersBeginningWithOne) {
    // The first row meets the rule. The others have ten characters, a leading 2, twelve characters
    // and no characters at all. Calling and the "more" button stay on in each case, so the rule
    // touches SMS alone.
    const struct {
        const char* phone;
        bool sms;
    } cases[] = {{"13912345678", true},
                 {"1391234567", false},
                 {"23912345678", false},
                 {"139123456789", false},
                 {"", false}};
    for (const auto& c : cases) {
        CustomerDetail* page =
            open(CustomerDetail::fromCustomerBook(bookEntry(QString::fromLatin1(c.phone)), nullptr));
        EXPECT_EQ(page->toolbar()->smsBtn()->isEnabled(), c.sms) << c.phone;
        EXPECT_TRUE(page->toolbar()->phoneBtn()->isEnabled());
        EXPECT_TRUE(page->toolbar()->moreBtn()->isEnabled());
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailPage, TheToolbarsCallAndSmsSendTheirEvents) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    Finger::tap(page->toolbar()->phoneBtn());
    Finger::tap(page->toolbar()->smsBtn());
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_TEL")), 1);
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_SMS1")), 1);
    // Neither button puts another screen on the stack.
    EXPECT_EQ(stack->topViewController(), page);
}

TEST_F(DetailPage, EveryLoadOpensTheTimelineAtItsNewestRecord) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    // If the whole timeline fitted into the table, its top would also be its end, and atEnd would
    // hold without any scrolling.
    ASSERT_GT(page->traceTable()->contentSize().height(), page->traceTable()->frame().height())
        << "the timeline scrolls";
    EXPECT_TRUE(atEnd(page));
    const auto last = records(page).last().as<DealEntity>();
    ASSERT_TRUE(last) << "the deal is the newest record";
    EXPECT_EQ(last->ID, kOwnDealId);
    EXPECT_FALSE(page->needInitTrace());

    // Going back to the top first means that the last check can pass only if the second load
    // scrolls again.
    page->traceTable()->setContentOffset(QPointF(0, 0));
    // The name changes on the server before the notification is posted, so the new name in the
    // header proves that the reload's reply was used.
    server.withData([](FakeData& data) { data.customerById(kCustomer)->name = QStringLiteral("林海涛"); });
    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 2);
    EXPECT_EQ(page->customerDetailEntity().name, QStringLiteral("林海涛"));
    EXPECT_TRUE(page->headerView()->name()->text().contains(QStringLiteral("林海涛")));
    EXPECT_TRUE(atEnd(page)) << "at the end again after the second load";
}

TEST_F(DetailPage, OnlyTheVisibleRowsHaveWidgets) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    const qsizetype widgets = page->traceTable()->visibleCells().size();
    EXPECT_GT(widgets, 0);
    // Fewer widgets than cells shows that rows out of view have none. This relies on a timeline
    // that is taller than the table.
    EXPECT_LT(widgets, page->cells().size());
}

TEST_F(DetailPage, AFailedLoadShowsTheQueuedRecordsAndKeepsTheCustomer) {
    TraceDetailEntity waiting;
    waiting.salesID = kMe;
    waiting.customerID = kCustomer;
    waiting.name = QStringLiteral("王晓明");
    waiting.content = QStringLiteral("离线写下的回访。");
    waiting.marklevel = QStringLiteral("A级");
    waiting.tracestate = QStringLiteral("跟进中");
    // The queue counts in seconds, while ms gives milliseconds.
    waiting.time = ms("2024-05-04 09:00") / 1000;
    ASSERT_GT(DBHelper::sharedInstance()->traceDB()->insertData(waiting), 0);
    server.setFault("getclientinfocps", FakeFault::status(500));

    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    const QList<DetailRecord> shown = records(page);
    // The server's seven records don't arrive with a failed reply, so the queued note is the whole
    // timeline. It has to be merged in even when there is nothing to merge it with.
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(shown.first().as<TraceDetailEntity>());
    EXPECT_TRUE(shown.first().as<TraceDetailEntity>()->noUploaded);
    EXPECT_EQ(page->customerDetailEntity().cid, kCustomer);
    EXPECT_TRUE(page->headerView()->name()->text().contains(kName));
    EXPECT_TRUE(page->traceTable()->isUserInteractionEnabled());
}

TEST_F(DetailPage, AReplyWithoutTheCustomerKeepsThePageUsableWithItsId) {
    // Everything but the id is that of a customer the server knows. The reply therefore lacks the
    // customer, and the page has to keep the id it was opened with.
    CustomerBookEntity gone = bookEntry();
    gone.cid = 4242;
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(gone, nullptr));
    EXPECT_TRUE(page->cells().isEmpty());
    EXPECT_EQ(page->customerDetailEntity().cid, 4242);
    EXPECT_TRUE(page->traceTable()->isUserInteractionEnabled());

    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    ASSERT_TRUE(settled(page));
    const QList<FakeRequest> asked = server.receivedRequests("getclientinfocps");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().integerParam("cid"), 4242) << "a reload still knows the customer";
    Finger::tap(page->toolbar()->moreBtn());
    ASSERT_NE(top<AddNote>(), nullptr);
}

TEST_F(DetailPage, NotificationsPostedDuringALoadChangeNothing) {
    // Just the first request is held. A hold on every request would also stop the reload that ends
    // this test.
    server.setFault("getclientinfocps", FakeFault::hold().only(1));
    auto* page = CustomerDetail::fromCustomerBook(bookEntry(), nullptr);
    stack->pushViewController(page, false);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
    for (const QString& name : {kCustomerInfoModifySuccessNotification, kHandleUploadBillSuccessNotification,
                                kCodeVertifySuccessNotification}) {
        NotificationCenter::defaultCenter().post(name);
    }
    server.releaseHeld("getclientinfocps");
    ASSERT_TRUE(settled(page));
    // Counted after the page has settled, so the notifications were neither acted on during the
    // load nor kept for later.
    EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 1);

    NotificationCenter::defaultCenter().post(kCodeVertifySuccessNotification);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(server.receivedRequests("getclientinfocps").size(), 2) << "heard again once loaded";
}

TEST_F(DetailPage, TheEvaluationRowIsOnWithItsArrowOnlyWhenRowsCome) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    EXPECT_TRUE(page->commentBtn()->isEnabled());
    EXPECT_FALSE(page->commentBtn()->currentImage().isNull());
    EXPECT_EQ(page->analyseDatas().analyseDatas.size(), 3) << "the row without content is dropped";
    EXPECT_EQ(page->analyseDatas().analyseDatasArrayModify.size(), 3);
    EXPECT_EQ(page->commentLabel()->text(), QStringLiteral("用户购车周期预测 A级 (1周)"));
    stack->popToRootViewControllerAnimated(false);

    // Two ways to fail: an HTTP error, and a reply that arrives but refuses the request. The row
    // must be off with no arrow in both.
    for (const FakeFault& fault : {FakeFault::status(500), FakeFault::refusal(1, QStringLiteral("无数据"))}) {
        server.setFault("getclientanalysedata", fault);
        CustomerDetail* failed = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        EXPECT_FALSE(failed->commentBtn()->isEnabled());
        EXPECT_TRUE(failed->commentBtn()->currentImage().isNull());
        stack->popToRootViewControllerAnimated(false);
    }
    // The last fault would otherwise answer the next page too, and the case of a good reply
    // without rows would not be reached.
    server.clearFaults();
    CustomerBookEntity unknown = bookEntry();
    unknown.cid = 4242;
    CustomerDetail* empty = open(CustomerDetail::fromCustomerBook(unknown, nullptr));
    EXPECT_FALSE(empty->commentBtn()->isEnabled()) << "no evaluation rows";
    EXPECT_TRUE(empty->commentBtn()->currentImage().isNull());
}

TEST_F(DetailPage, ATapOnTheEvaluationShowsLoadingThenTheConsentOrTheEvaluation) {
    // Just the value "1" leads straight to the evaluation. A "0", an empty value and a missing key
    // all ask for consent first.
    const struct {
        std::optional<QString> value;
        const char* opens;
    } cases[] = {{QStringLiteral("0"), "consent"},
                 {QString(), "consent"},
                 {std::nullopt, "consent"},
                 {QStringLiteral("1"), "evaluation"}};
    for (const auto& c : cases) {
        answerAppConf(c.value);
        // Set anew in each pass, since the hold is used up by one request. It keeps the loading
        // prompt up long enough to be checked.
        server.setFault("getappconf", FakeFault::hold().only(1));
        CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        Finger::tap(page->commentBtn());
        ASSERT_TRUE(waitFor([&] { return server.heldCount("getappconf") == 1; }));
        ASSERT_TRUE(prompt());
        EXPECT_EQ(prompt()->type, ZRPromptTypes::WaitingTextOnly);
        EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("加载中..."));
        server.releaseHeld("getappconf");
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() != page; })) << c.opens;
        // Wrapping in QByteArray compares the characters; a plain == on the two pointers would
        // compare addresses.
        if (QByteArray(c.opens) == "consent") {
            ASSERT_NE(top<ForcastLevelAgreementController>(), nullptr);
            EXPECT_EQ(top<ForcastLevelAgreementController>()->delegate(), page);
        } else {
            ASSERT_NE(top<CustomerComment>(), nullptr);
        }
        // The waiting prompt must be gone from the screen and from the list of prompts still to be
        // shown, or it would come up later. A prompt of another type may be showing.
        EXPECT_FALSE(ZRPrompt::shareInstance().isPromptInfoInWaittingList(ZRPromptTypes::WaitingTextOnly));
        EXPECT_TRUE(!prompt() || prompt()->type != ZRPromptTypes::WaitingTextOnly);
        // value_or turns the missing key into an empty text, so all the consent rows take this
        // branch.
        if (c.value.value_or(QString()) != QStringLiteral("1")) {
            stack->popViewControllerAnimated(false);
            // Called directly, as the consent screen's delegate would be. That screen is popped
            // first, so the evaluation opens from the page itself.
            page->hadAgreement();
            ASSERT_NE(top<CustomerComment>(), nullptr) << "accepting the terms opens the evaluation";
            EXPECT_EQ(top<CustomerComment>()->analyseDatas().analyseDatasArrayModify.size(), 3);
        }
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailPage, AFailedConfigurationRequestOnlyHidesThePrompt) {
    server.setFault("getappconf", FakeFault::status(500));
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    Finger::tap(page->commentBtn());
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("加载中..."));
    // Waits until no prompt of any type is left: the failure puts up no message of its own.
    ASSERT_TRUE(waitFor([&] { return !prompt(); }));
    EXPECT_EQ(server.receivedRequests("getappconf").size(), 1);
    EXPECT_EQ(stack->topViewController(), page);
}

TEST_F(DetailPage, TheGuideShowsOnceOverTheWindowAndATapTakesItAway) {
    UserDefaultOperation::setIsFirstLoad(true);
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    ASSERT_NE(page->guidePageBtn(), nullptr);
    EXPECT_TRUE(window.overlays().contains(page->guidePageBtn()));
    EXPECT_EQ(page->guidePageBtn()->frame(), window.bounds());
    // The flag is already lowered while the guide is still showing, so it doesn't wait for the
    // tap.
    EXPECT_FALSE(UserDefaultOperation::isFirstLoad());

    // The tap goes to the window at a point, not to the button, which shows that the guide lies on
    // top and takes touches meant for the page below.
    Finger::tap(&window, QPointF(160, 300));
    EXPECT_TRUE(window.overlays().isEmpty());
    EXPECT_EQ(page->guidePageBtn(), nullptr);
    stack->popToRootViewControllerAnimated(false);

    CustomerDetail* again = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    EXPECT_EQ(again->guidePageBtn(), nullptr);
}

} // namespace
