#include "DealLostAnswerFixture.h"
#include "data/sync/SessionDraft.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QueueHold.h"

#include <optional>

// A quick-record form's deal typed and not sent is kept when the session ends. The sign-out
// empties the form while that write may still be on its way: the emptied form takes no row, so
// the next car typed on it is a deal of its own, and the kept one waits whole for its next send.

namespace {

class KeptAtTheSessionsEnd : public DealLostAnswerFixture {};

TEST_F(KeptAtTheSessionsEnd, AFormEmptiedWhileItsDealIsWrittenTakesNoRowAndItsNextCarIsADealOfItsOwn) {
    const QString keptVin = QStringLiteral("LSVKEPT0000000001");
    const QString nextVin = QStringLiteral("LSVNEXT0000000002");
    open();
    fillInDeal(keptVin);
    std::optional<qint64> written;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, DealUpload::kKeptDealChangedNotification,
                                                    [&](const Notification& note) {
                                                        if (!written)
                                                            written = note.object.toLongLong();
                                                    });

    // The session ends while the salesperson's file is busy: the form's deal waits to be written,
    // and the sign-out empties the form meanwhile.
    {
        QueueHold busy(DBHelper::sharedInstance()->database());
        ASSERT_TRUE(busy.waitUntilHeld());
        SessionDraft::keepOpenScreens(false);
        form->clearTableView();
        busy.release();
        ASSERT_TRUE(waitFor([&] { return written.has_value(); }));
    }
    ASSERT_NE(*written, 0);
    EXPECT_EQ(form->keptDealId(), 0) << "the emptied form shows no one's deal";
    EXPECT_EQ(keptCount(), 1);

    fillInDeal(nextVin);
    EXPECT_EQ(submit(), QStringLiteral("success"));
    const std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(*written);
    ASSERT_TRUE(kept) << "the kept deal's row stays";
    EXPECT_EQ(kept->vin, keptVin);
    EXPECT_FALSE(kept->sent) << "never sent";
    EXPECT_EQ(storedWithVin(nextVin), 1);
    EXPECT_EQ(storedWithVin(keptVin), 0);

    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return form->vin() == keptVin; })) << "the kept deal shows next";
    EXPECT_EQ(submit(), QStringLiteral("success"));
    EXPECT_EQ(storedWithVin(keptVin), 1);
    EXPECT_EQ(storedWithVin(nextVin), 1);
    EXPECT_EQ(keptCount(), 0);
}

} // namespace
