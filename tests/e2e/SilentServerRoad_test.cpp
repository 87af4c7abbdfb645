/*
 * Pulls on a list while a fake server holds back the answers, and checks which parts of the app
 * stay usable meanwhile. The first load has to settle before timers are put under the test's
 * control and the two requests are set to be held; time then moves only by explicit advances past
 * the lock's limit. At the end the held answers are released, and one extra lead added on the
 * server shows that a late answer still reaches the list.
 */
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/PendingMessage.h"
#include "fakeserver/FakeData.h"
#include "kit/base/PullTableView.h"
#include "kit/widgets/LoadTouchLock.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "support/Finger.h"
#include "support/RoadFixture.h"

namespace {

const QString kLeadsPath = QStringLiteral("getuntreatedclientlist");
const QString kBookPagesPath = QStringLiteral("getclientsbyincrementalupdate");

// A working day on a network that swallows requests: a pull on "待联系" waits on a server that
// does not answer, and neither that tab nor "我的客户" stays locked for it.
class SilentServerRoad : public RoadFixture {
protected:
    SilentServerRoad() : RoadFixture(FakeData::generated(40)) {}

    PendingMessage* pendingList() const { return qobject_cast<PendingMessage*>(app->pending()); }

    // Missing data counts as zero, so the check that the first count is above zero also catches a
    // list that never loaded.
    qsizetype listedLeads() const {
        const auto data = pendingList()->pendingMessageData();
        return data ? data->pendingMessageEntityList.size() : 0;
    }

    void tapBookSegment(int index) {
        auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
        SegmentedControl* segments = stack->segmentedControl();
        // The divisor 3 assumes three segments of equal width: at a width of 300, index 1 gives x
        // = 300 * 1.5 / 3 = 150, the middle of the second.
        const QPointF centre(segments->bounds().width() * (index + 0.5) / 3, segments->bounds().height() / 2);
        Finger::tap(window(), segments->convertPoint(centre, nullptr));
    }
};

} // namespace

TEST_F(SilentServerRoad, APullOnThePendingListFreesItAfterTenSecondsAndNeverLocksTheBook) {
    ASSERT_NO_FATAL_FAILURE(signInFirstTime());
    ASSERT_NO_FATAL_FAILURE(openBook());
    Finger::tap(app->penddingBtn());
    PullTableView* leads = pendingList()->tableView();
    // The count below is the baseline for two later checks, so no load may still be running when
    // it is taken.
    ASSERT_TRUE(
        waitFor([&] { return !leads->isRefreshing() && leads->isUserInteractionEnabled() && apiQuiet(); }));
    const qsizetype before = listedLeads();
    ASSERT_GT(before, 0);
    Clock::setTimersDriven(true);

    // One more lead for the salesperson, which the answer that comes late brings.
    server.withData([](FakeData& data) {
        FakeLead lead;
        lead.id = data.nextId();
        lead.salesId = data.userByPhone(FakeData::kDemoPhone)->id;
        lead.name = QStringLiteral("迟到的线索");
        lead.phone = QStringLiteral("13900000001");
        data.leads.append(lead);
    });
    // Both holds must be in place before the drag, or the requests it sets off could be answered
    // at once.
    server.setFault(kLeadsPath, FakeFault::hold());
    server.setFault(kBookPagesPath, FakeFault::hold());
    window()->layoutIfNeeded();
    Finger::drag(window(), QPointF(160, 200), QPointF(160, 330), 12);
    ASSERT_TRUE(waitFor([&] {
        return server.heldCount(kLeadsPath) == 1 && server.heldCount(kBookPagesPath) == 1;
    })) << "the book hears of the pull and asks for its changes too";
    EXPECT_FALSE(leads->isUserInteractionEnabled());
    EXPECT_FALSE(book()->isLocked()) << "a pull on 待联系 leaves 我的客户 free";

    Clock::advance(LoadTouchLock::kLongestSeconds);
    EXPECT_TRUE(leads->isUserInteractionEnabled());
    EXPECT_FALSE(leads->isRefreshing()) << "the header closes";
    EXPECT_EQ(listedLeads(), before) << "the leads listed stay";
    EXPECT_TRUE(Ui::shows(window(), LoadTouchLock::kSlowText));
    saveScreen(QStringLiteral("pending_leads_silent_server"));

    Finger::tap(app->customerBtn());
    window()->layoutIfNeeded();
    tapBookSegment(CustomerBook::LevelTab);
    EXPECT_EQ(book()->curSelectSegmentIndex(), CustomerBook::LevelTab) << "the book takes touches meanwhile";

    // The faults go first, so that a request sent after the release does not meet a hold again.
    server.clearFaults();
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return listedLeads() == before + 1; }));
    ASSERT_TRUE(waitFor([&] { return apiQuiet(); }));
    // Timers are still driven by the test, so the book's end-of-pull delay has to be advanced by
    // hand before its lock is checked.
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(book()->isLocked());
}
