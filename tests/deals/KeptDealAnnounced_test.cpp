#include "DealLostAnswerFixture.h"
#include "platform/foundation/NotificationCenter.h"

// The file's change of a kept deal is told to every form even where the form that asked for it is
// gone before the file answers: only that form's own answer goes with it.

namespace {

using KeptDealAnnounced = DealLostAnswerFixture;

} // namespace

TEST_F(KeptDealAnnounced, AKeepOrADiscardAskedByAFormGoneBeforeTheAnswerIsStillToldToEveryForm) {
    QList<qint64> changed;
    QList<qint64> left;
    QObject listener;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(&listener, DealUpload::kKeptDealChangedNotification,
                       [&](const Notification& note) { changed << note.object.toLongLong(); });
    center.addObserver(&listener, DealUpload::kKeptDealLeftNotification,
                       [&](const Notification& note) { left << note.object.toLongLong(); });

    bool answered = false;
    auto* asker = new QObject;
    DealUpload::keepTyped(keptDealOf(buyer, QStringLiteral("LSVANNOUNCE000001")), asker,
                          [&](qint64) { answered = true; });
    delete asker;
    ASSERT_TRUE(waitFor([&] { return !changed.isEmpty(); })) << "the keep is told";
    const qint64 id = changed.last();
    EXPECT_NE(id, 0);

    asker = new QObject;
    DealUpload::discard(id, asker, [&] { answered = true; });
    delete asker;
    ASSERT_TRUE(waitFor([&] { return left.contains(id); })) << "the discard is told";
    EXPECT_FALSE(answered) << "the gone form hears nothing";
    EXPECT_EQ(keptCount(), 0);
}
