/*
 * Drives the customer detail page against a fake server on a set clock and checks three places for
 * each action: the page's timeline, the queues in the local store, and the requests or notes the
 * server holds. A test usually sets a fault, acts through the toolbar or a page method, waits for
 * the row's mark to change, then clears the fault and runs one worker pass. Rows made here carry
 * ID -1 until the server gives them one, and the helpers find them by that or by their time in
 * seconds. Work is asynchronous, so results that depend on the store or an answer are awaited with
 * waitFor, while checks made straight after a call prove that the effect is immediate. The second
 * fixture holds the page's requests from the start, to show what works before the first answer.
 */
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/SyncNotifications.h"
#include "detail/AddNote.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/DetailNotifications.h"
#include "detail/FileOperation.h"
#include "detail/TemplateButtonText.h"
#include "detail/TemplateForSendingMessageView.h"
#include "detail/TimeDetailEntity.h"
#include "detail/TodoDetailToolBarFix.h"
#include "kit/widgets/ZRPrompt.h"
#include "kit/widgets/LoadTouchLock.h"
#include "detail/TraceMessageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"
#include "platform/services/SchemeHandlers.h"
#include "platform/services/SmsComposer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "support/Finger.h"
#include "support/LateSpan.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

// Calls, SMS and follow-ups from the detail page, against the fake server, with the dialler
// recording the addresses it is given. The clock stands on 2024-05-06 10:00, three days after the
// customer's last record.

namespace {

// Collects the object of each notification posted under one name. It must exist before the action
// under test, since a notification posted earlier is not replayed to it.
struct Heard : QObject {
    explicit Heard(const QString& name) {
        NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const Notification& note) { objects.append(note.object); });
    }
    // In order of arrival, so first() is the earliest; empty means that nothing has been heard
    // yet.
    QVariantList objects;
};

// Counts the finished passes of the upload worker, so that a test can wait for a pass to end
// rather than guess how long it takes.
struct PassEnds : QObject, AsynQueueManagerStrategyADelegate {
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
    int finished = 0;
};

// The fixture for the page with a server that answers unless a test sets a fault. It replaces the
// three things a test must control: the time, the program that opens addresses, and the moment the
// upload worker runs.
class DetailCalls : public CustomerDetailFixture {
protected:
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        // Set after the base fixture so that this time is the one the tests see. With the clock
        // standing still, now() gives the same second before and after an action, and a row's time
        // can be compared exactly.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        // Returning true tells the caller that the address was opened. A test that needs a failed
        // opening puts its own opener in place of this one.
        Dialler::setOpener([this](const QString& url) {
            opened.append(url);
            return true;
        });
        // With the timer stopped, a queued record stays queued until the test calls runWorkerPass,
        // so the marks and queue sizes can be checked in between.
        worker()->stopUploadTimer();
    }

    void TearDown() override {
        // The order matters: the worker is stopped first so that it starts nothing new, the opener
        // goes because it holds this fixture, and the remaining work settles while the base
        // fixture still stands. The set time is lifted last, so all of that still runs on the
        // test's clock.
        worker()->stopUploadTimer();
        Dialler::setOpener(nullptr);
        settle();
        CustomerDetailFixture::TearDown();
        Clock::setNow(std::nullopt);
    }

    static AsynQueueManagerStrategyA* worker() { return AsynQueueManagerStrategyA::shareInstance(); }


    // The contact rows made on the device, in timeline order.
    static QList<std::shared_ptr<ContactDetailEntity>> madeContacts(CustomerDetail* page) {
        QList<std::shared_ptr<ContactDetailEntity>> made;
        for (const DetailRecord& record : page->cells()) {
            // A contact loaded from the server has a positive ID, so -1 picks out the rows made by
            // a tap on this page. Date lines, notes and orders fail the cast and are skipped.
            if (const auto contact = record.as<ContactDetailEntity>(); contact && contact->ID == -1) {
                made.append(contact);
            }
        }
        return made;
    }

    // Finds the note by its time in whole seconds and gives null if there is none. The first match
    // wins, so tests that need two notes on the page move the clock between them. The page's own
    // object is returned, not a copy: a pointer kept across a reply shows the changes made to the
    // row.
    static std::shared_ptr<TraceDetailEntity> traceAt(CustomerDetail* page, qint64 time) {
        for (const DetailRecord& record : page->cells()) {
            if (const auto trace = record.as<TraceDetailEntity>(); trace && trace->time == time) {
                return trace;
            }
        }
        return nullptr;
    }

    // Counts what has arrived since the last clearReceivedRequests, including requests that were
    // held, dropped or refused. Tests that care about a resend therefore compare with a count
    // taken earlier.
    qsizetype requests(const QString& path) const { return server.receivedRequests(path).size(); }

    // Reads the store afresh on each call, so it shows what would survive the page, whatever the
    // timeline displays.
    static QList<TraceDetailEntity> queuedNotes() {
        return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(kCustomer);
    }

    // The customer's notes on the server with that text.
    int serverNotes(const QString& content) {
        // Counts rather than searches, because a note sent twice would be stored twice: 1 means
        // delivered once, 0 means these words never arrived or were replaced by an edit.
        return server.withData([&](FakeData& data) {
            return int(std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
                return trace.customerId == kCustomer && trace.content == content;
            }));
        });
    }

    // One pass of the upload worker on its timer, to its end.
    void runWorkerPass() {
        // A new counter for each pass, so the end of an earlier pass cannot satisfy the wait. The
        // delegate is set before the timer starts, otherwise a quick pass could end unheard.
        PassEnds ends;
        worker()->setDelegate(&ends);
        worker()->startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        // Stopped again at once, so that no second pass runs while the test checks the results of
        // this one.
        worker()->stopUploadTimer();
    }

    // The composer on the screen, if any (a dismissed one waits to be deleted).
    SmsComposer* shownComposer() {
        for (SmsComposer* composer : window.findChildren<SmsComposer*>()) {
            if (composer->isPresented() && !composer->isDismissing()) {
                return composer;
            }
        }
        return nullptr;
    }

    // Whole seconds, the unit in which contacts and notes keep their time: 10:00:00.900 and
    // 10:00:00.100 give the same value.
    qint64 now() const { return Clock::currentMSecs() / 1000; }

    // The addresses handed to the dialler, in order, for calls and texts alike. It stays empty
    // when the page decides not to dial.
    QStringList opened;
};

// ---- Calls ---------------------------------------------------------------------------------

TEST_F(DetailCalls, ACallDialsAndAppendsItsRowAtOnceUnderANewDateLine) {
    CustomerDetail* page = openPage();
    Heard accepted(kUploadRightNowSuccessNotification);
    // Taken after the page has loaded, so the differences below count just what the calls add.
    const qsizetype before = page->cells().size();

    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_EQ(opened, QStringList{"tel://13912345678"});
    // At once: as soon as its queue row is written, before the server answers.
    ASSERT_TRUE(waitFor([&] { return page->cells().size() > before; }));
    ASSERT_EQ(page->cells().size(), before + 2) << "the day's first record brings its date line";
    // The date line took the old end's index, so the call's own row is the one after it. With 10
    // cells before, index 10 is the date line and index 11 the call.
    EXPECT_TRUE(page->cells().at(before).as<TimeDetailEntity>());
    const auto row = page->cells().last().as<ContactDetailEntity>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, 1);
    EXPECT_EQ(row->time, now());
    EXPECT_EQ(row->srcSalesName, "王晓明");
    EXPECT_FALSE(row->noUploaded);
    // The table must have been told of both new cells; a count that lags behind the page's list
    // would leave rows undrawn or out of step.
    EXPECT_EQ(page->traceTable()->numberOfRowsInSection(0), page->cells().size());
    EXPECT_EQ(recorded("Click_CustomerDetailPage_TEL"), 1);

    // The reply is awaited before the clock moves, so the time in the notification's copy can
    // still be compared with now().
    ASSERT_TRUE(waitFor([&] { return !accepted.objects.isEmpty(); }));
    const FakeRequest sent = server.receivedRequests("handleorder").first();
    EXPECT_EQ(sent.param("sid"), "1001");
    EXPECT_EQ(sent.param("cid"), "9001");
    EXPECT_EQ(sent.param("interval"), "0");
    EXPECT_EQ(sent.param("contacttype"), "1");
    // The notification carries an updated customer record, so a listener can refresh its own entry
    // from it: the last record's text and the contact time are already those of this call.
    const auto copy = accepted.objects.first().value<CustomerBookEntity>();
    EXPECT_EQ(copy.lasttracerecord, "电话联系过");
    EXPECT_EQ(copy.cid, kCustomer);
    EXPECT_EQ(copy.contacttime, now());

    // One minute later is 10:01 on the same day, so the date line already there serves this row
    // too: one cell is added where the first call added two.
    Clock::advance(60);
    Finger::tap(page->toolbar()->phoneBtn());
    ASSERT_TRUE(waitFor([&] { return page->cells().size() > before + 2; }));
    EXPECT_EQ(page->cells().size(), before + 3) << "the day's second record comes alone";
    EXPECT_FALSE(madeContacts(page).last()->noUploaded);
}

TEST_F(DetailCalls, WithoutAProgramForCallsTheNumberIsShownToDialByHandAndTheCallIsStillRecorded) {
    CustomerDetail* page = openPage();
    // Only the lookup for calls fails; other schemes still report a program, so the page's choice
    // depends on this one answer.
    SchemeHandlers::setLookup([](const QString& scheme) { return scheme != "tel"; });
    const qsizetype before = madeContacts(page).size();

    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_TRUE(opened.isEmpty()) << "nothing is handed to a desktop that cannot dial";
    // A prompt may be on the screen already or still waiting behind another, so both places are
    // gathered before searching for the text.
    QList<ZRPromptEntity> prompts = ZRPrompt::shareInstance().promptWaitingList();
    if (const auto shown = ZRPrompt::shareInstance().currentPromptInfo()) {
        prompts.prepend(*shown);
    }
    EXPECT_TRUE(std::any_of(prompts.cbegin(), prompts.cend(), [](const ZRPromptEntity& prompt) {
        return prompt.type == ZRPromptTypes::OneLineOnlyEx &&
               prompt.subInfo.toString() == "本机无法拨号，请手动拨打 13912345678";
    }));
    EXPECT_TRUE(waitFor([&] { return madeContacts(page).size() == before + 1; }))
        << "the contact is recorded all the same";
}

TEST_F(DetailCalls, ACustomerWithoutAPhoneIsNotCalledAndNothingIsRecorded) {
    // The number is cleared on the server as well as in the opener's entry, because either of them
    // could supply the page with one.
    server.withData([](FakeData& data) { data.customerById(kCustomer)->phone.clear(); });
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(QString()), nullptr));
    server.clearReceivedRequests();
    const qsizetype before = page->cells().size();
    page->pressPhone();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(page->cells().size(), before);
    // The tap is counted before the number is looked at, so the statistic rises even though no
    // call follows.
    EXPECT_EQ(recorded("Click_CustomerDetailPage_TEL"), 1);
    // Gives a delayed or queued send time to go out; without this step a count of zero would prove
    // little.
    Clock::advance(1);
    EXPECT_EQ(requests("handleorder"), 0);
}

// Separates the two kinds of failure. A lost connection leaves the outcome open, so the call is
// kept for a later try; a refusal is a definite answer, and sending the same call again would be
// pointless.
TEST_F(DetailCalls, ALostConnectionMarksAndQueuesTheCallARefusalDoesNeither) {
    struct Case {
        const char* name;
        FakeFault fault;
        // Whether the call is expected to be marked and kept; it decides both the checks and
        // whether a worker pass follows.
        bool queued;
    };
    // A lost connection is reported once: the transport never sends a record twice itself.
    const QList<Case> cases{{"dropped", FakeFault::dropConnection(), true},
                            {"refused", FakeFault::refusal(3, "客户不存在"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetail* page = openPage();
        server.setFault("handleorder", c.fault);
        // The counter runs on across both cases, so each one waits for a rise above its own
        // starting value, not for a fixed number.
        const qsizetype failures = recorded("Event_Processed_F");
        page->pressPhone();
        ASSERT_TRUE(waitFor([&] { return recorded("Event_Processed_F") > failures; }));
        // The mark may come after the failure has been counted, since the record has to be written
        // to the queue first. The refused call has no such change to wait for and is checked as it
        // stands: its row remains, unmarked.
        if (c.queued) {
            ASSERT_TRUE(waitFor([&] { return madeContacts(page).last()->noUploaded; }));
        }
        const auto row = madeContacts(page).last();
        EXPECT_EQ(row->noUploaded, c.queued);
        const QList<ContactInfoData> queue =
            DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(kCustomer);
        EXPECT_EQ(queue.size(), c.queued ? 1 : 0);
        server.clearFaults();
        if (c.queued) {
            // The worker sends it later, and the row loses its mark.
            const qsizetype sent = requests("handleorder");
            passTheLateSpan();
            runWorkerPass();
            ASSERT_TRUE(waitFor([&] { return !madeContacts(page).last()->noUploaded; }));
            EXPECT_EQ(requests("handleorder"), sent + 1);
        }
        // Closes this case's page so that the next case opens its own and does not share a
        // timeline with it.
        stack->popToRootViewControllerAnimated(false);
    }
}

// Calls the server stored though their answers were lost are found by one look-up of the
// customer and settle together: each of their rows loses its mark, the one made after the first
// was marked as well as the first.
TEST_F(DetailCalls, CallsStoredWithTheirAnswersLostAllLoseTheirMarksWhenOneLookUpSettlesThem) {
    CustomerDetail* page = openPage();
    // The server stores the call and then drops the connection. To the page this looks the same as
    // a call that never arrived, so it has to mark the row either way.
    server.setFault("handleorder", FakeFault::actThenDrop());
    page->pressPhone();
    ASSERT_TRUE(waitFor([&] { return madeContacts(page).size() == 1 && madeContacts(page).last()->noUploaded; }));
    // A minute apart, so the two calls have different times and can be told from each other on the
    // server and in the timeline.
    Clock::advance(60);
    page->pressPhone();
    ASSERT_TRUE(waitFor([&] { return madeContacts(page).size() == 2 && madeContacts(page).last()->noUploaded; }));
    server.clearFaults();
    const qsizetype sent = requests("handleorder");

    // Until this span has passed, a request without an answer might still take effect, and a
    // look-up that finds nothing would not settle the matter.
    passTheLateSpan();
    runWorkerPass();
    ASSERT_TRUE(waitFor([&] {
        const auto made = madeContacts(page);
        return std::none_of(made.begin(), made.end(), [](const auto& row) { return row->noUploaded; });
    }));
    EXPECT_EQ(madeContacts(page).size(), 2);
    EXPECT_EQ(requests("handleorder"), sent) << "found on the server, not sent again";
    EXPECT_TRUE(DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(kCustomer).isEmpty());
}

TEST_F(DetailCalls, ALostConnectionWithTheStoreClosedReportsTheLossAndMarksNothing) {
    CustomerDetail* page = openPage();
    server.setFault("handleorder", FakeFault::dropConnection());
    // The salesperson's file closed under the page: no queue to keep the record.
    DBHelper::sharedInstance()->Close();
    page->pressPhone();
    ASSERT_TRUE(waitFor([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->shown.first().alert.message, "联系记录保存失败");
    // The mark promises a later upload. With nothing in the queue to upload from, the row stays in
    // the timeline without it, and the alert tells the user instead.
    EXPECT_FALSE(madeContacts(page).last()->noUploaded);
}

// ---- SMS -----------------------------------------------------------------------------------

TEST_F(DetailCalls, AnSmsIsRecordedWhenTappedEvenIfThePickerIsClosed) {
    CustomerDetail* page = openPage();
    Finger::tap(page->toolbar()->smsBtn());
    auto* picker = page->navigationController()->view()->findChild<TemplateForSendingMessageView*>();
    ASSERT_NE(picker, nullptr);
    // The contact is awaited while the picker is still open, which proves that the record comes
    // from the tap on the toolbar and not from a choice made in the picker.
    ASSERT_TRUE(waitFor([&] { return !madeContacts(page).isEmpty(); }));
    EXPECT_EQ(madeContacts(page).last()->type, 2);
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS1"), 1);
    ASSERT_TRUE(Ui::press(picker, "下次再用"));
    EXPECT_FALSE(page->navigationController()->view()->findChild<TemplateForSendingMessageView*>());
    // The second statistic counts leaving the picker by any of the ways tested here: closing it,
    // choosing a template or writing one's own text.
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), 1);
    ASSERT_TRUE(waitFor([&] { return requests("handleorder") == 1; }));
    EXPECT_EQ(server.receivedRequests("handleorder").first().param("contacttype"), "2");
}

TEST_F(DetailCalls, AChosenTemplateFillsTheComposerAndSelfWrittenOpensItEmpty) {
    // Saved before the page opens, so that the picker has a template to offer; this is the one its
    // first button must show.
    ASSERT_TRUE(
        FileOperation::saveMessages({FileOperation::entry(31, "本周末店内有星驰岚途试驾活动，欢迎到店。")}));
    CustomerDetail* page = openPage();
    struct Case {
        const char* press;
        // Also tells the two cases apart: an empty body means the self-written text, which is
        // pressed by its label, while the template is reached through its button's position.
        QString body;
        const char* event;
    };
    const QList<Case> cases{{"本周末店内有星驰岚途试驾活动，欢迎到店。",
                             "本周末店内有星驰岚途试驾活动，欢迎到店。", "Click_SMSTemplPage_Templ"},
                            {"自写短信", "", "Click_SMSTemplPage_Udefine"}};
    for (const Case& c : cases) {
        page->pressSMS();
        auto* picker = page->navigationController()->view()->findChild<TemplateForSendingMessageView*>();
        ASSERT_NE(picker, nullptr);
        if (c.body.isEmpty()) {
            ASSERT_TRUE(Ui::press(picker, c.press));
        } else {
            // Confirms that the first button stands for the saved template before tapping it, so a
            // wrong order fails here and not later at the composer's body.
            ASSERT_TRUE(TemplateButtonText::shows(picker->templateButtons().first(), c.press));
            Finger::tap(picker->templateButtons().first());
        }
        SmsComposer* composer = shownComposer();
        ASSERT_NE(composer, nullptr) << c.press;
        EXPECT_EQ(composer->recipients(), QStringList{"13912345678"});
        EXPECT_EQ(composer->body(), c.body);
        EXPECT_EQ(recorded(c.event), 1);
        if (c.body.isEmpty()) {
            ScreenShots::save(&window, "sms_composer");
        }
        Finger::tap(composer->sendButton());
        // Only the part before the question mark is compared, that is the scheme and the number.
        // Whatever follows it, such as the text, does not affect this check.
        EXPECT_EQ(opened.last().section('?', 0, 0), "sms:13912345678");
        // Dismissal takes time on the clock. Without this step the next round could find the old
        // composer still on the screen.
        Clock::advance(1);
        EXPECT_EQ(shownComposer(), nullptr) << "dismissed after sending";
    }
    EXPECT_EQ(recorded("Event_CustomerDetailPage_SMS_T"), 2);
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), 2);
    // Both texts' records reach the server before the test ends and its server goes.
    EXPECT_TRUE(waitFor([] { return recorded("Event_Processed_T") == 2; }));
}

TEST_F(DetailCalls, ADeviceThatCannotSendTextAndAFailedSendAreEachToldInAnAlert) {
    CustomerDetail* page = openPage();
    // The alerts a press shows before it returns: work an earlier test left under way (an upload
    // failing once its server is gone) may end in an alert of its own while the page opens.
    const auto alertsOf = [this](const std::function<void()>& press) {
        // Remembering the count and copying what lies beyond it keeps older alerts out. With 2
        // alerts before and 3 after the press, just the one at index 2 is returned.
        const qsizetype before = alerts->shown.size();
        press();
        QList<AlertPresenter::Alert> shown;
        for (qsizetype i = before; i < alerts->shown.size(); ++i) {
            shown.append(alerts->shown.at(i).alert);
        }
        return shown;
    };
    SchemeHandlers::setLookup([](const QString& scheme) { return scheme != "sms"; });
    // This method leads to the composer, despite its name. Without a program for texts it stops at
    // the alert, and no composer appears.
    const QList<AlertPresenter::Alert> cannotSend = alertsOf([page] { page->CancelBtnClicked(); });
    ASSERT_EQ(cannotSend.size(), 1);
    EXPECT_EQ(cannotSend.at(0).title, "");
    EXPECT_EQ(cannotSend.at(0).message, "设备无法发送信息");
    EXPECT_EQ(cannotSend.at(0).buttons, QStringList{"知道了"});
    EXPECT_FALSE(shownComposer());

    // The second failure comes later: a program is said to exist, so the composer opens without an
    // alert, and the opening itself then fails when the text is sent.
    SchemeHandlers::setLookup([](const QString&) { return true; });
    Dialler::setOpener([](const QString&) { return false; });
    EXPECT_TRUE(alertsOf([page] { page->CancelBtnClicked(); }).isEmpty());
    SmsComposer* composer = shownComposer();
    ASSERT_NE(composer, nullptr);
    const QList<AlertPresenter::Alert> failed = alertsOf([composer] { composer->send(); });
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).title, "重要提示");
    EXPECT_EQ(failed.at(0).message, "短信发送失败");
    EXPECT_EQ(failed.at(0).buttons, QStringList{"确定"});
    // Counts texts handed over successfully, so neither failure may raise it.
    EXPECT_EQ(recorded("Event_CustomerDetailPage_SMS_T"), 0);
}

// ---- New follow-ups ------------------------------------------------------------------------

TEST_F(DetailCalls, ANewFollowUpIsQueuedBeforeItIsSentAndAStoredReplyDeletesItsOwnRowOnly) {
    CustomerDetail* page = openPage();
    Heard added(kCustomerTraceAddSuccessNotification);
    // A note of the same second, already waiting: it must stay.
    TraceDetailEntity twin;
    // Same salesperson, customer and second as the note added below, and a different text. A
    // deletion by those three values would take this one too; it has to go by the note's own queue
    // row.
    twin.salesID = kMe;
    twin.customerID = kCustomer;
    twin.time = now();
    twin.content = QStringLiteral("同一秒的另一条");
    ASSERT_GE(DBHelper::sharedInstance()->traceDB()->insertData(twin), 0);
    // Holding the request gives the test a stretch of time in which the note has been sent but not
    // answered, so the state of the queue and the page can be checked there.
    server.setFault("updatetracerecord", FakeFault::hold());

    // No id means a new note. The numbers are the level and the state: 2 becomes A级 and 1 becomes
    // 跟进中 on the page, while the request carries the numbers themselves.
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("周末带家人试驾"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
    EXPECT_EQ(queuedNotes().size(), 2) << "stored before the request went";
    const FakeRequest sent = server.receivedRequests("updatetracerecord").first();
    EXPECT_EQ(sent.param("sid"), "1001");
    EXPECT_EQ(sent.param("cid"), "9001");
    EXPECT_EQ(sent.param("marklevel"), "2");
    EXPECT_EQ(sent.param("tracestate"), "1");
    EXPECT_EQ(sent.param("content"), "周末带家人试驾");
    // A new note goes out with -1, since the server has not given it an id; a stored note's edit
    // carries its real one.
    EXPECT_EQ(sent.param("traceid"), "-1");
    EXPECT_EQ(sent.param("interval"), "0");
    const auto row = traceAt(page, now());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->content, "周末带家人试驾");
    EXPECT_EQ(page->customerDetailEntity().marklevel, "A级");
    EXPECT_EQ(page->customerDetailEntity().tracestate, "跟进中");

    // The fault is cleared before the release, so any request that follows the reply is answered
    // and not held in turn.
    server.clearFaults();
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return !added.objects.isEmpty(); }));
    const QList<TraceDetailEntity> left = queuedNotes();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().content, "同一秒的另一条");
    // This pointer was taken before the reply, so the page must have updated the same object in
    // place rather than put a new row in its stead.
    EXPECT_FALSE(row->noUploaded);
    EXPECT_GE(row->ID, 1);
    const auto copy = added.objects.first().value<CustomerBookEntity>();
    // The summary is the note's text followed by the changes of state and level, in that order and
    // parted by spaces.
    EXPECT_EQ(copy.lasttracerecord, "周末带家人试驾 状态改为跟进中 等级改为A级");
    EXPECT_EQ(copy.marklevel, "A级");
    EXPECT_EQ(copy.tracestate, "跟进中");
}

TEST_F(DetailCalls, AWorkerPassDuringTheFirstSendLeavesOneNoteOnTheServer) {
    CustomerDetail* page = openPage();
    server.setFault("updatetracerecord", FakeFault::hold());
    page->addNoteWithID(std::nullopt, 1, 1, QStringLiteral("只发一次"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
    // The note is in the queue and its request is unanswered. A worker that looked at the queue
    // alone would send it a second time.
    runWorkerPass();
    EXPECT_EQ(requests("updatetracerecord"), 1) << "the worker leaves the note in flight alone";
    server.clearFaults();
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
    // A second pass after the reply shows that nothing is left over to be sent again.
    runWorkerPass();
    EXPECT_EQ(serverNotes("只发一次"), 1);
}

TEST_F(DetailCalls, AnUnstoredOrFailedReplyMarksTheRowAndKeepsTheNoteQueued) {
    struct Case {
        const char* name;
        // Puts the server into the failing state just before the note is added, after the page has
        // loaded normally.
        std::function<void(FakeServer&)> fail;
    };
    const QList<Case> cases{
        {"id 0",
         [](FakeServer& s) {
             s.addEndpoint(
                 "updatetracerecord",
                 [](const FakeRequest&, FakeData&) {
                     // An answer arrives, but an id of 0 names no stored note. It has to be
                     // treated like a lost connection, or the queue would give up a note that the
                     // server does not have.
                     return FakeReply::list({QJsonObject{{"Id", 0}}});
                 },
                 FakeServer::Access::Session);
         }},
        {"dropped", [](FakeServer& s) { s.setFault("updatetracerecord", FakeFault::dropConnection()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetail* page = openPage();
        c.fail(server);
        page->addNoteWithID(std::nullopt, 3, 3, QString::fromUtf8(c.name));
        // The clock has not moved since the note was added, so this is the note's own time and
        // finds its row below.
        const qint64 time = now();
        ASSERT_TRUE(waitFor([&] { return traceAt(page, time)->noUploaded; }));
        EXPECT_EQ(traceAt(page, time)->ID, -1);
        EXPECT_EQ(queuedNotes().size(), 1);
        // Empties the queue by hand so that the next case counts its own note alone; the clock's
        // five seconds then give that note a time of its own.
        DBHelper::sharedInstance()->traceDB()->deleteDataWithData(queuedNotes().first());
        server.clearFaults();
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(5);
    }
}

TEST_F(DetailCalls, ANoteTheQueueCannotStoreIsReportedAndNeitherShownNorSent) {
    CustomerDetail* page = openPage();
    const qsizetype before = page->cells().size();
    // A note is stored before it is shown or sent, so a closed store stops it at the first step. A
    // call differs: its row remains, and the loss is reported once sending has failed.
    DBHelper::sharedInstance()->Close();
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("无处存放"));
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), "跟进记录保存失败，请重试");
    EXPECT_EQ(page->cells().size(), before);
    Clock::advance(1);
    EXPECT_EQ(requests("updatetracerecord"), 0);
}

// ---- Edits ---------------------------------------------------------------------------------

TEST_F(DetailCalls, AnUploadedNoteShowsItsEditAtOnceAndAFailedEditGivesTheOldTextsBack) {
    CustomerDetail* page = openPage();
    const qint64 time = ms("2024-05-02 16:00") / 1000;
    // A copy, not the page's row: the edit changes the row at once, and the old values have to
    // survive for the comparison and for putting them back.
    const TraceDetailEntity original = *traceAt(page, time);

    page->editNoteWithID(kOwnTraceId, 1, 1, QStringLiteral("改为周日下午试驾"), original);
    EXPECT_EQ(traceAt(page, time)->content, "改为周日下午试驾");
    EXPECT_EQ(traceAt(page, time)->marklevel, "H级");
    ASSERT_TRUE(waitFor([&] { return requests("updatetracerecord") == 1; }));
    EXPECT_EQ(server.receivedRequests("updatetracerecord").first().param("traceid"),
              QString::number(kOwnTraceId));
    // Both the queue and the row's link to it must be cleared before the next edit; otherwise that
    // edit could be taken for a change to a note still waiting.
    ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty() && !traceAt(page, time)->queueRowID; }))
        << "the confirmed edit leaves its queue";

    server.setFault("updatetracerecord", FakeFault::refusal(5, "跟进记录修改失败"));
    // The text to fall back on is the first edit, which the server accepted, and not the text the
    // page was loaded with.
    const TraceDetailEntity edited = *traceAt(page, time);
    page->editNoteWithID(kOwnTraceId, 4, 3, QStringLiteral("不会保存"), edited);
    // The rejected text is seen first and the wait below sees it vanish, so the row really changed
    // twice.
    EXPECT_EQ(traceAt(page, time)->content, "不会保存");
    ASSERT_TRUE(waitFor([&] { return traceAt(page, time)->content == "改为周日下午试驾"; }));
    EXPECT_EQ(traceAt(page, time)->marklevel, "H级");
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), "跟进记录修改失败");
}

TEST_F(DetailCalls, AnEditedQueuedNoteReachesTheServerOnceWithTheEditedText) {
    CustomerDetail* page = openPage();
    // The dropped first send leaves the note marked and queued with no server id, the state from
    // which the edit starts.
    server.setFault("updatetracerecord", FakeFault::dropConnection());
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("初稿"));
    const qint64 time = now();
    ASSERT_TRUE(waitFor([&] { return traceAt(page, time)->noUploaded; }));
    server.clearFaults();
    // Clears the failed attempt from the count, so the zero below speaks of the edit alone.
    server.clearReceivedRequests();

    // The id is -1 for any unsent note, so the note to change is identified by the entity passed
    // along with it.
    page->editNoteWithID(-1, 2, 1, QStringLiteral("定稿"), *traceAt(page, time));
    EXPECT_EQ(traceAt(page, time)->content, "定稿");
    Clock::advance(1);
    EXPECT_EQ(requests("updatetracerecord"), 0) << "a queued note's edit is not sent by itself";
    // Still one entry: the edit rewrites the waiting note. A second entry would send both drafts.
    ASSERT_EQ(queuedNotes().size(), 1);
    EXPECT_EQ(queuedNotes().first().content, "定稿");

    // Its first words went out unanswered: the edit waits until the server can no longer act
    // on them, and the look-up shows they are not there.
    passTheLateSpan();
    runWorkerPass();
    ASSERT_TRUE(waitFor([&] { return !traceAt(page, time)->noUploaded; }));
    EXPECT_EQ(serverNotes("定稿"), 1);
    EXPECT_EQ(serverNotes("初稿"), 0);
    EXPECT_TRUE(queuedNotes().isEmpty());
}

// Two notes written while the server cannot be reached wait side by side, neither known to the
// server by an id yet: editing the first changes its row alone, on the page and in the queue, and
// each reaches the server in its own words.
TEST_F(DetailCalls, EditingOneOfTwoQueuedNotesLeavesTheOtherAsWritten) {
    CustomerDetail* page = openPage();
    server.setFault("updatetracerecord", FakeFault::dropConnection());
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("初稿"));
    const qint64 first = now();
    // Gives the second note a different second, since traceAt would otherwise find the first note
    // for both.
    Clock::advance(60);
    page->addNoteWithID(std::nullopt, 3, 2, QStringLiteral("另一条"));
    const qint64 second = now();
    ASSERT_TRUE(waitFor([&] { return traceAt(page, first)->noUploaded && traceAt(page, second)->noUploaded; }));
    server.clearFaults();
    // Copied before the edit, so that a level or state leaking from one row to the other would
    // show up.
    const TraceDetailEntity untouched = *traceAt(page, second);

    page->editNoteWithID(-1, 1, 1, QStringLiteral("定稿"), *traceAt(page, first));
    EXPECT_EQ(traceAt(page, first)->content, "定稿");
    EXPECT_EQ(traceAt(page, second)->content, "另一条");
    EXPECT_EQ(traceAt(page, second)->marklevel, untouched.marklevel);
    EXPECT_EQ(traceAt(page, second)->tracestate, untouched.tracestate);
    // Size alone would miss an edit written over both entries, and the text alone would miss an
    // added third; together they show that one of two was changed.
    ASSERT_TRUE(waitFor([&] {
        const QList<TraceDetailEntity> queued = queuedNotes();
        return queued.size() == 2 && std::count_if(queued.begin(), queued.end(), [](const TraceDetailEntity& note) {
                   return note.content == "定稿";
               }) == 1;
    }));

    passTheLateSpan();
    // One pass has to deliver both notes, since the queue is expected to be empty right after it.
    runWorkerPass();
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_EQ(serverNotes("定稿"), 1);
    EXPECT_EQ(serverNotes("另一条"), 1);
    EXPECT_EQ(serverNotes("初稿"), 0);
}

TEST_F(DetailCalls, AQueuedOwnNoteUploadedByTheWorkerLosesItsMarkAndStaysEditableOnItsOpenPage) {
    CustomerDetail* page = openPage();
    server.setFault("updatetracerecord", FakeFault::dropConnection());
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("等信号好了再发"));
    const qint64 time = now();
    ASSERT_TRUE(waitFor([&] { return traceAt(page, time)->noUploaded; }));
    // Checked before the upload as well, so the later check shows that the value was kept through
    // it.
    ASSERT_TRUE(traceAt(page, time)->canEdit);
    ASSERT_EQ(queuedNotes().size(), 1);
    server.clearFaults();

    passTheLateSpan();
    runWorkerPass();
    ASSERT_TRUE(waitFor([&] { return !traceAt(page, time)->noUploaded; }));
    EXPECT_TRUE(queuedNotes().isEmpty());
    EXPECT_EQ(serverNotes("等信号好了再发"), 1);
    EXPECT_TRUE(traceAt(page, time)->canEdit) << "the upload keeps the salesperson's own note editable";

    // The row as the page shows it now: no mark, and a long press opens the note's editor.
    qsizetype row = 0;
    // Compares the objects themselves, since the table needs an index and traceAt gives a note. If
    // the note is not found, the index ends at the list's size and the assertion below stops the
    // test.
    while (row < page->cells().size() &&
           page->cells().at(row).as<TraceDetailEntity>() != traceAt(page, time)) {
        ++row;
    }
    ASSERT_LT(row, page->cells().size());
    TableView* table = page->traceTable();
    const IndexPath path = IndexPath::forRow(int(row), 0);
    // The row is scrolled into view without animation and laid out first, because a table has
    // cells only for rows near the screen and the press needs a final position.
    table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
    window.layoutIfNeeded();
    auto* cell = qobject_cast<CustomerDetailCell*>(table->cellForRowAtIndexPath(path));
    ASSERT_NE(cell, nullptr);
    TraceMessageView* note = cell->traceview();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->errorNotice()->isHidden());
    const int screens = int(stack->viewControllers().size());
    // Turned into window coordinates, because the finger touches the window and not the note's own
    // view.
    const QPointF centre = note->convertPoint(note->bounds().center(), nullptr);
    Finger::press(&window, centre);
    // Half a second beyond the threshold, so the touch counts as a long press before the finger is
    // lifted.
    Clock::advance(CustomerDetail::kLongPressSeconds + 0.5);
    Finger::release(&window, centre);
    ASSERT_EQ(stack->viewControllers().size(), screens + 1);
    auto* editor = top<AddNote>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->addNoteSource(), AddNote::FollowUpEdit);
    ASSERT_TRUE(editor->entity());
    EXPECT_EQ(editor->entity()->content, "等信号好了再发");
}

TEST_F(DetailCalls, AnEditWhileTheFirstSendIsOnItsWayFollowsAsAnEditOfTheStoredNote) {
    CustomerDetail* page = openPage();
    // Only the first request is held. The edit's request, which follows once the first is
    // answered, goes through without a second release.
    server.setFault("updatetracerecord", FakeFault::hold().only(1));
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("初稿"));
    const qint64 time = now();
    ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
    // The note has no server id yet, so the edit cannot be sent now. It has to wait for the first
    // reply, which supplies the id used below.
    page->editNoteWithID(-1, 2, 1, QStringLiteral("定稿"), *traceAt(page, time));
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return requests("updatetracerecord") == 2; }));
    ASSERT_TRUE(waitFor([&] { return serverNotes("定稿") == 1; }));
    EXPECT_EQ(serverNotes("初稿"), 0);
    // The second request carries the id from the first reply, so the server changes the stored
    // note instead of adding another.
    EXPECT_EQ(server.receivedRequests("updatetracerecord").last().param("traceid"),
              QString::number(traceAt(page, time)->ID));
    EXPECT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
    runWorkerPass();
    EXPECT_EQ(requests("updatetracerecord"), 2) << "nothing left for the worker";
}

TEST_F(DetailCalls, ANewFollowUpTellsTheOpenerOfTheNewLevelAtOnce) {
    // Stands in for the screen that opened the page and records the levels it is told, so that
    // both their values and their number can be compared.
    struct Opener : QObject, CustomerDetailProtocol {
        void notifyLevelChange(const CustomerDetailEntity& detail) override {
            levels.append(detail.marklevel);
        }
        QStringList levels;
    } opener;
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), &opener));
    server.setFault("updatetracerecord", FakeFault::hold());
    page->addNoteWithID(std::nullopt, 1, 1, QStringLiteral("一周内到店"));
    // Read without waiting while the request is still held, so the message cannot depend on the
    // server's answer.
    EXPECT_EQ(opener.levels, QStringList{"H级"}) << "before the reply";
    server.clearFaults();
    server.releaseHeld("updatetracerecord");
    ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
}

// Puts a marked call and a marked note on one page, to picture how the marks look side by side.
TEST_F(DetailCalls, ATimelineWithMarkedRecords) {
    CustomerDetail* page = openPage();
    server.setFault("handleorder", FakeFault::dropConnection());
    server.setFault("updatetracerecord", FakeFault::dropConnection());
    page->pressPhone();
    ASSERT_TRUE(waitFor([&] { return !madeContacts(page).isEmpty(); }));
    Clock::advance(60);
    page->addNoteWithID(std::nullopt, 2, 1, QStringLiteral("客户周末到店，带家人试驾星驰岚途。"));
    const qint64 time = now();
    // Both marks are awaited together, since the two failures may be handled in either order.
    ASSERT_TRUE(
        waitFor([&] { return madeContacts(page).last()->noUploaded && traceAt(page, time)->noUploaded; }));
    Clock::advance(1);
    window.layoutIfNeeded();
    ScreenShots::save(&window, "detail_timeline_marked");
}

// ---- A server that does not answer ----------------------------------------------------------

class SilentServer : public DetailCalls {
protected:
    // Every request the page makes waits on the server until the test releases it.
    void SetUp() override {
        // The base set-up comes first, since it prepares the server on which the faults are set.
        DetailCalls::SetUp();
        for (const char* path :
             {"getclientinfocps", "getclientanalysedata", "handleorder", "updatetracerecord"}) {
            server.setFault(path, FakeFault::hold());
        }
    }

    // Returns while the page is still loading, once its first request is known to be held. The
    // page is shown without animation and laid out, so its buttons can be tapped at once.
    CustomerDetail* openWaiting() {
        auto* page = CustomerDetail::fromCustomerBook(bookEntry(), nullptr);
        stack->pushViewController(page, false);
        // An expectation and not an assertion, because this function returns a value and a fatal
        // assertion needs a void one.
        EXPECT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
        window.layoutIfNeeded();
        return page;
    }

    // A follow-up written without a network yesterday, still in the queue.
    static qint64 queueYesterdaysNote() {
        TraceDetailEntity note;
        note.salesID = kMe;
        note.customerID = kCustomer;
        note.name = QStringLiteral("王晓明");
        note.content = QStringLiteral("离线写下的回访。");
        note.marklevel = QStringLiteral("A级");
        note.tracestate = QStringLiteral("跟进中");
        // Sixteen hours before the test's clock, on the previous day. The time is returned, as it
        // is the key by which the row is found on the page.
        note.time = ms("2024-05-05 18:00") / 1000;
        EXPECT_GT(DBHelper::sharedInstance()->traceDB()->insertData(note), 0);
        return note.time;
    }

    // False as well when no prompt is shown, so it can be used to check that a text has not
    // appeared yet.
    static bool promptSays(const QString& text) {
        const std::optional<ZRPromptEntity> shown = prompt();
        return shown && shown->type == ZRPromptTypes::OneLineOnlyEx && shown->subInfo.toString() == text;
    }
};

TEST_F(SilentServer, ACallWorksAtOnceAndTenSecondsGiveThePageBackWithTheQueueUntilTheAnswerFillsIt) {
    const qint64 queuedNote = queueYesterdaysNote();
    CustomerDetail* page = openWaiting();
    // The timeline and the header are locked while the page loads, but the toolbar is not, which
    // the tap below relies on.
    EXPECT_FALSE(page->traceTable()->isUserInteractionEnabled());
    EXPECT_FALSE(page->headerView()->isUserInteractionEnabled());

    Finger::tap(page->toolbar()->phoneBtn());
    EXPECT_EQ(opened, QStringList{"tel://13912345678"}) << "dialled from the opener's record";
    ASSERT_TRUE(waitFor([&] { return madeContacts(page).size() == 1; }));
    const qint64 callTime = madeContacts(page).first()->time;
    ASSERT_TRUE(waitFor([&] { return server.heldCount("handleorder") == 1; })) << "sent as any call is";

    // The two steps add up to the limit exactly. The first stops a hundredth of a second short to
    // show that the lock holds until then, the second reaches it.
    Clock::advance(LoadTouchLock::kLongestSeconds - 0.01);
    EXPECT_FALSE(page->traceTable()->isUserInteractionEnabled()) << "a moment before the limit";
    EXPECT_FALSE(promptSays(LoadTouchLock::kSlowText));
    Clock::advance(0.01);
    EXPECT_TRUE(page->traceTable()->isUserInteractionEnabled());
    EXPECT_TRUE(page->headerView()->isUserInteractionEnabled());
    EXPECT_EQ(page->waitingView()->superview(), nullptr);
    EXPECT_TRUE(promptSays(LoadTouchLock::kSlowText));
    ASSERT_TRUE(waitFor([&] { return traceAt(page, queuedNote) != nullptr; })) << "the queue shows";
    // The queued note shows although the server has said nothing, and it bears its mark because it
    // has not been uploaded.
    EXPECT_TRUE(traceAt(page, queuedNote)->noUploaded);
    ASSERT_EQ(madeContacts(page).size(), 1) << "the call stays";
    EXPECT_TRUE(page->headerView()->name()->text().contains(QStringLiteral("林海")));
    // Unlocking the page must not cancel the load; the late answer is still wanted and is checked
    // below.
    EXPECT_TRUE(page->isLoading()) << "the request runs on";
    window.layoutIfNeeded();
    ScreenShots::save(&window, "detail_offline_prompt");

    server.clearFaults();
    // Without a path this releases all the held requests, so the answers to the load and to the
    // call may arrive in either order.
    server.releaseHeld();
    ASSERT_TRUE(settled(page));
    EXPECT_TRUE(page->customerDetailEntity().hadData()) << "the answer fills the page";
    int serverRecords = 0;
    for (const DetailRecord& record : page->cells()) {
        const auto contact = record.as<ContactDetailEntity>();
        // Counts the records that can only have come with the answer: orders, deals, and contacts
        // or notes with a positive ID. The call and the queued note made here have none, and date
        // lines match nothing.
        serverRecords += record.as<OrderDetailEntity>() || record.as<DealEntity>() ||
                         (contact && contact->ID > 0) ||
                         (record.as<TraceDetailEntity>() && record.as<TraceDetailEntity>()->ID > 0);
    }
    EXPECT_EQ(serverRecords, 7);
    EXPECT_NE(traceAt(page, queuedNote), nullptr);
    // The answer was prepared without this call, so filling the page from it must neither drop the
    // row nor add a second one.
    const QList<std::shared_ptr<ContactDetailEntity>> calls = madeContacts(page);
    ASSERT_EQ(calls.size(), 1) << "the call the answer predates stays, once";
    EXPECT_EQ(calls.first()->time, callTime);
    ASSERT_TRUE(waitFor([&] { return recorded("Event_Processed_T") == 1; }));
    EXPECT_EQ(requests("handleorder"), 1) << "sent once";
    EXPECT_TRUE(DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(kCustomer).isEmpty());
    EXPECT_EQ(page->traceTable()->numberOfRowsInSection(0), page->cells().size());
}

TEST_F(SilentServer, TheBarsOtherButtonsAndTheBackButtonWorkBeforeTheAnswer) {
    CustomerDetail* page = openWaiting();
    Finger::tap(page->toolbar()->smsBtn());
    auto* picker = page->navigationController()->view()->findChild<TemplateForSendingMessageView*>();
    ASSERT_NE(picker, nullptr);
    // The contact is made although the customer's details have not arrived and the request to
    // record it is itself held.
    ASSERT_TRUE(waitFor([&] { return !madeContacts(page).isEmpty(); }));
    EXPECT_EQ(madeContacts(page).last()->type, 2);
    ASSERT_TRUE(Ui::press(picker, "下次再用"));

    Finger::tap(page->toolbar()->moreBtn());
    ASSERT_NE(top<AddNote>(), nullptr) << "记录 opens the follow-up editor";
    stack->popViewControllerAnimated(false);
    ASSERT_EQ(top(), page);

    // The back button is a custom view inside the bar item, so it is fetched from there to be
    // tapped like any other button.
    auto* back = qobject_cast<Button*>(page->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(back, nullptr);
    Finger::tap(back);
    EXPECT_TRUE(waitFor([&] { return top() == tabs; }));
    server.clearFaults();
    // Released after the page has been left, so the record has to be finished without the page
    // that made it.
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return recorded("Event_Processed_T") == 1; }))
        << "the SMS record reached the server";
}

} // namespace
