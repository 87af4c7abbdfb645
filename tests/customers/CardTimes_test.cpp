#include "customers/CustomerView.h"
#include "customers/PendingMessageView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A wall-clock time of `zone` in January, when London keeps UTC, eight hours behind China.
QDateTime january(const char* zone, int day, int hour, int minute) {
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute), QTimeZone(zone));
}

QString bookCardTime(qint64 contacted) {
    CustomerBookEntity entry;
    entry.cid = 7;
    entry.name = QStringLiteral("王小明");
    entry.contacttime = contacted;
    CustomerView card(320);
    card.setData(entry);
    card.initView();
    card.refreshUI_All();
    return card.time()->text();
}

QString leadCardTime(qint64 assigned) {
    PendingMessageEntity lead;
    lead.cid = 8;
    lead.name = QStringLiteral("李四");
    lead.setHandletime(assigned * 1000);
    PendingMessageView card;
    card.setData(lead);
    card.initView();
    card.refreshUI_All();
    return card.time()->text();
}

// A customer contacted and a lead assigned on 15 January at 12:38, the device's time, read
// through that day and the next in China and in London: the day the cards name is the day of
// the hour they print, as on the customer's timeline; after 16:00 in London, when the day has
// already turned in China, the lead is still today's.
TEST(CardTimes, TheBookAndLeadCardsCountTheDayWhereTheyPrintTheHour) {
    const struct {
        int day, hour, minute;
        const char* text;
    } instants[] = {
        {15, 12, 40, "今天 12:38"}, {15, 16, 1, "今天 12:38"},  {15, 23, 59, "今天 12:38"},
        {16, 0, 0, "昨天 12:38"},   {16, 15, 59, "昨天 12:38"}, {17, 0, 1, "01-15 12:38"},
    };
    for (const char* zone : {"Asia/Shanghai", "Europe/London"}) {
        Clock::setTimeZone(QTimeZone(zone));
        const qint64 worked = january(zone, 15, 12, 38).toSecsSinceEpoch();
        for (const auto& instant : instants) {
            Clock::setNow(january(zone, instant.day, instant.hour, instant.minute));
            const QString expected = QString::fromUtf8(instant.text);
            EXPECT_EQ(bookCardTime(worked), expected)
                << zone << " at " << qPrintable(Clock::now().toString());
            EXPECT_EQ(leadCardTime(worked), expected)
                << zone << " at " << qPrintable(Clock::now().toString());
        }
    }
}

} // namespace
