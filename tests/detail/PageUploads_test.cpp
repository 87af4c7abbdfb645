#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/ui/CloudManager.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/DetailNotifications.h"
#include "detail/TraceMessageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Dialler.h"
#include "support/KeptConnections.h"
#include "support/LateSpan.h"

#include <QNetworkAccessManager>

#include <future>
#include <memory>

// The uploads of the customer page's calls and notes as the app runs them: the shared upload
// worker, the cloud button that starts its passes, the stores and the fake server. A note or a
// call the page shows is kept until the server has it, and goes out by itself.

namespace {

class PageUploads : public CustomerDetailFixture {
protected:
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        forgetKeptConnections();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        Dialler::setOpener([](const QString&) { return true; });
        worker()->stopUploadTimer();
        NotificationCenter::defaultCenter().addObserver(&observer, kCustomerTraceAddSuccessNotification,
                                                        [this](const Notification&) { ++notesAnswered; });
    }

    void TearDown() override {
        cloud.reset();
        EXPECT_TRUE(waitFor([] { return !worker()->isUploading(); }));
        worker()->stopUploadTimer();
        Dialler::setOpener(nullptr);
        settle();
        CustomerDetailFixture::TearDown();
        Clock::setNow(std::nullopt);
    }

    static AsynQueueManagerStrategyA* worker() { return AsynQueueManagerStrategyA::shareInstance(); }


    static QList<TraceDetailEntity> queuedNotes() {
        return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(kCustomer);
    }
    static QList<ContactInfoData> queuedCalls() {
        return DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(kCustomer);
    }

    // The server's notes about the customer with that text.
    QList<FakeTrace> serverNotes(const QString& text) {
        return server.withData([&](FakeData& data) {
            QList<FakeTrace> found;
            for (const FakeTrace& trace : data.traces)
                if (trace.customerId == kCustomer && trace.content == text)
                    found.append(trace);
            return found;
        });
    }

    // The salesperson's calls to the customer on the server.
    qsizetype callsHeld() {
        return server.withData([](FakeData& data) {
            return std::count_if(data.contacts.begin(), data.contacts.end(), [](const FakeContact& contact) {
                return contact.customerId == kCustomer && contact.type == 1 && contact.sourceSalesId == kMe;
            });
        });
    }

    // The page's rows of notes with that text.
    static QList<std::shared_ptr<TraceDetailEntity>> noteRows(CustomerDetail* page, const QString& text) {
        QList<std::shared_ptr<TraceDetailEntity>> rows;
        for (const DetailRecord& record : page->cells())
            if (const auto note = record.as<TraceDetailEntity>(); note && note->content == text)
                rows.append(note);
        return rows;
    }

    // The contact rows the page made, in timeline order.
    static qsizetype madeCalls(CustomerDetail* page) {
        return std::count_if(page->cells().cbegin(), page->cells().cend(), [](const DetailRecord& record) {
            const auto contact = record.as<ContactDetailEntity>();
            return contact && contact->ID == -1;
        });
    }

    // Whether the row of `note`, as the table draws it, shows the not-uploaded mark.
    bool markDrawn(CustomerDetail* page, const std::shared_ptr<TraceDetailEntity>& note) {
        const auto at = std::find_if(page->cells().cbegin(), page->cells().cend(), [&](const DetailRecord& record) {
            return record.as<TraceDetailEntity>() == note;
        });
        EXPECT_NE(at, page->cells().cend());
        const IndexPath path = IndexPath::forRow(int(at - page->cells().cbegin()), 0);
        page->traceTable()->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
        window.layoutIfNeeded();
        auto* cell = qobject_cast<CustomerDetailCell*>(page->traceTable()->cellForRowAtIndexPath(path));
        EXPECT_TRUE(cell && cell->traceview());
        return cell && cell->traceview() && !cell->traceview()->errorNotice()->isHidden();
    }

    void writeNote(CustomerDetail* page, const QString& text) { page->addNoteWithID(std::nullopt, 2, 1, text); }

    // The page's database queue does nothing until `letGo` is set.
    static void holdTheDatabase(std::promise<void>& letGo) {
        std::shared_future<void> held = letGo.get_future().share();
        DBHelper::sharedInstance()->database()->async([held](SQLite::Database&) { held.wait(); }, [](bool) {});
    }

    QObject observer;
    int notesAnswered = 0;
    std::unique_ptr<CloudManager> cloud;
};

// A note whose upload from the page fails, with nothing else waiting and the network sound,
// is sent by a pass of the shared worker without anyone tapping the cloud: once the server can
// no longer act on the lost upload, within one interval of the worker's timer.
TEST_F(PageUploads, ANoteWhoseUploadFailsIsSentByAPassWithinTheTimersInterval) {
    enum class Loss { Fault, TimedOutUnacted, TimedOutActed };
    const struct {
        const char* name;
        Loss loss;
        FakeFault fault;
    } cases[] = {
        {"dropped connection", Loss::Fault, FakeFault::dropConnection().only(1)},
        {"server error 500", Loss::Fault, FakeFault::status(500).only(1)},
        {"a reply that is not JSON", Loss::Fault, FakeFault::notJson().only(1)},
        {"timed out, never acted on", Loss::TimedOutUnacted, FakeFault::actLate().only(1)},
        {"timed out, acted on", Loss::TimedOutActed, FakeFault::hold().only(1)},
    };
    // The app's cloud button, as every signed-in session has it.
    cloud = std::make_unique<CloudManager>();
    CustomerDetail* page = openPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("回访：%1").arg(QString::fromUtf8(c.name));
        ASSERT_TRUE(queuedNotes().isEmpty() && queuedCalls().isEmpty()) << "nothing else waits";
        ASSERT_FALSE(worker()->isTimerWoking());
        server.setFault("updatetracerecord", c.fault);
        writeNote(page, text);
        if (c.loss != Loss::Fault) {
            ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
            Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
            c.loss == Loss::TimedOutActed ? server.releaseHeld("updatetracerecord")
                                          : server.dropHeld("updatetracerecord");
        }
        ASSERT_TRUE(waitFor([&] { return noteRows(page, text).size() == 1 && noteRows(page, text).first()->noUploaded; }));
        ASSERT_EQ(queuedNotes().size(), 1);

        passTheLateSpan();
        Clock::advance(AsynQueueManagerStrategyA::kUploadIntervalSeconds);
        EXPECT_TRUE(waitFor([&] {
            return serverNotes(text).size() == 1 && queuedNotes().isEmpty() && !noteRows(page, text).first()->noUploaded;
        })) << "on the server " << serverNotes(text).size() << " times, queued " << queuedNotes().size();
        EXPECT_EQ(serverNotes(text).size(), 1);
        EXPECT_FALSE(markDrawn(page, noteRows(page, text).first()));

        ASSERT_TRUE(waitFor([] { return !worker()->isUploading(); }));
        worker()->stopUploadTimer();
        Clock::advance(30 * 60);
    }
}

// The page opened in a dead spot: its load and a note saved meanwhile both wait on the server,
// which then stores the note as the load returns, in either order, or with the load reading the
// queue before the note's row goes and ending after its answer. The note shows once, without
// the mark, and an edit begun before the answer reaches the server's copy.
TEST_F(PageUploads, ANoteStoredAsTheHeldLoadReturnsShowsStoredAndTakesItsEdit) {
    enum class Order { LoadFirst, NoteFirst, LoadReadsBeforeTheRowGoes };
    const struct {
        const char* name;
        Order order;
        FakeFault note; // hold: stored as it arrives; actLate: stored when let go
    } cases[] = {
        {"load first, note stored as it arrived", Order::LoadFirst, FakeFault::hold().only(1)},
        {"load first, note stored when let go", Order::LoadFirst, FakeFault::actLate().only(1)},
        {"note first", Order::NoteFirst, FakeFault::actLate().only(1)},
        {"load read before the row went, note stored as it arrived", Order::LoadReadsBeforeTheRowGoes,
         FakeFault::hold().only(1)},
        {"load read before the row went, note stored when let go", Order::LoadReadsBeforeTheRowGoes,
         FakeFault::actLate().only(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("初稿：%1").arg(QString::fromUtf8(c.name));
        const QString edited = QStringLiteral("改稿：%1").arg(QString::fromUtf8(c.name));
        server.setFault("getclientinfocps", FakeFault::actLate().only(1));
        server.setFault("updatetracerecord", c.note);
        auto* page = CustomerDetail::fromCustomerBook(bookEntry(), nullptr);
        stack->pushViewController(page, false);
        ASSERT_TRUE(waitFor([&] { return server.heldCount("getclientinfocps") == 1; }));
        writeNote(page, text);
        ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }));
        // What an editor opened on the row now would hand back.
        const TraceDetailEntity beforeTheAnswer = *noteRows(page, text).first();
        const int answered = notesAnswered;
        const auto answerTheNote = [&] {
            server.releaseHeld("updatetracerecord");
            ASSERT_TRUE(waitFor([&] { return notesAnswered > answered; }));
        };
        const auto answerTheLoad = [&] {
            server.releaseHeld("getclientinfocps");
            ASSERT_TRUE(waitFor([&] { return !page->customerDetailEntity().clienttracedetails.isEmpty(); }));
        };
        switch (c.order) {
        case Order::LoadFirst:
            answerTheLoad();
            ASSERT_TRUE(settled(page));
            answerTheNote();
            break;
        case Order::NoteFirst:
            answerTheNote();
            answerTheLoad();
            break;
        case Order::LoadReadsBeforeTheRowGoes: {
            std::promise<void> letGo;
            holdTheDatabase(letGo);
            answerTheLoad();
            answerTheNote();
            letGo.set_value();
            break;
        }
        }
        ASSERT_TRUE(settled(page));
        ASSERT_EQ(serverNotes(text).size(), 1);
        const qint64 stored = serverNotes(text).first().id;
        const QList<std::shared_ptr<TraceDetailEntity>> rows = noteRows(page, text);
        ASSERT_EQ(rows.size(), 1) << "the note shows once";
        EXPECT_FALSE(rows.first()->noUploaded);
        EXPECT_EQ(rows.first()->ID, stored);
        EXPECT_FALSE(markDrawn(page, rows.first()));
        EXPECT_TRUE(queuedNotes().isEmpty());

        const int editsAnswered = notesAnswered;
        page->editNoteWithID(beforeTheAnswer.ID, 2, 1, edited, beforeTheAnswer);
        ASSERT_TRUE(waitFor([&] { return serverNotes(edited).size() == 1; }));
        // Answered before the clock moves on: an edit whose answer is lost would wait in the queue.
        ASSERT_TRUE(waitFor([&] { return notesAnswered > editsAnswered; }));
        EXPECT_TRUE(serverNotes(text).isEmpty()) << "the old words are gone";
        EXPECT_EQ(serverNotes(edited).first().id, stored);
        EXPECT_TRUE(queuedNotes().isEmpty());
        ASSERT_EQ(noteRows(page, edited).size(), 1);
        EXPECT_FALSE(markDrawn(page, noteRows(page, edited).first()));
        stack->popToRootViewControllerAnimated(false);
        Clock::advance(60);
    }
}

// A call shows on the page only once its queue row is written, so a kill at any moment leaves
// no call the salesperson saw without its record; one the queue cannot keep shows all the same,
// goes out, and the salesperson hears at once that its send failed.
TEST_F(PageUploads, ACallShowsOnThePageOnlyOnceItsQueueKeepsIt) {
    CustomerDetail* page = openPage();
    const qsizetype before = callsHeld();
    {
        std::promise<void> letGo;
        holdTheDatabase(letGo);
        page->pressPhone();
        QCoreApplication::processEvents();
        EXPECT_EQ(madeCalls(page), 0) << "not shown while its queue row is not written";
        EXPECT_EQ(server.receivedRequests("handleorder").size(), 0) << "nor sent";
        letGo.set_value();
    }
    bool keptWhenShown = true;
    ASSERT_TRUE(waitFor([&] {
        if (madeCalls(page) == 0)
            return false;
        keptWhenShown = keptWhenShown && (queuedCalls().size() == 1 || callsHeld() == before + 1);
        return callsHeld() == before + 1 && queuedCalls().isEmpty();
    }));
    EXPECT_TRUE(keptWhenShown) << "shown before its queue row was written";
    EXPECT_EQ(madeCalls(page), 1);

    // The salesperson's file closed under the page: no queue can keep the next call.
    server.setFault("handleorder", FakeFault::dropConnection());
    DBHelper::sharedInstance()->Close();
    page->pressPhone();
    ASSERT_TRUE(waitFor([&] { return !alerts->shown.isEmpty(); }));
    EXPECT_EQ(alerts->shown.first().alert.message, "联系记录保存失败");
    EXPECT_EQ(madeCalls(page), 2) << "shown all the same";
    EXPECT_FALSE(server.receivedRequests("handleorder").isEmpty()) << "and sent";
}

} // namespace
