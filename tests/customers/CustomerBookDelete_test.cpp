#include "customers/CustomerBookListModel.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/services/AnalyticsClient.h"
#include "support/FakeServerFixture.h"
#include "support/RecordedEvents.h"
#include "support/WaitFor.h"

#include <optional>

namespace {

using Entry = CustomerBookUIData::Entry;

const QString kDeleted = QStringLiteral("Event_DELSuccess");
const QString kFailed = QStringLiteral("Event_DELFailed");

FakeData serverData() {
    return FakeData::generated(40, 3);
}

class CustomerBookDeleteTest : public FakeServerFixture {
protected:
    CustomerBookDeleteTest() : FakeServerFixture(serverData()) {}

    void SetUp() override {
        FakeServerFixture::SetUp();
        signInThroughServer();
        Clock::setTimersDriven(true);
        AnalyticsClient::sharedInstance().start(QStringLiteral("test"), QStringLiteral("1"));
        const qint64 sid = UserInfo::User()->userId.value_or(0);
        for (const FakeCustomer& customer : serverData().customers) {
            if (customer.salesId == sid) {
                ownCids.append(customer.id);
            }
        }
        ASSERT_GE(ownCids.size(), 2);
    }

    void TearDown() override { Clock::setTimersDriven(false); }

    // A book of 501 customers whose oldest contact, beyond the recent 500, is `oldest`.
    std::shared_ptr<CustomerBookUIData> bookEndingWith(qint64 oldest) {
        QList<Entry> entries;
        for (qint64 i = 0; i < 500; ++i) {
            entries.append(entry(900000 + i, 10000 - i));
        }
        entries.append(entry(oldest, 1));
        auto book = std::make_shared<CustomerBookUIData>();
        book->generateDatas(entries);
        book->generateRecentDatas();
        book->generateGroups();
        return book;
    }

    static Entry entry(qint64 cid, qint64 contacttime) {
        auto entry = std::make_shared<CustomerBookEntity>();
        entry->cid = cid;
        entry->nameFullPY = QStringLiteral("p%1").arg(cid);
        entry->marklevel = QStringLiteral("A级");
        entry->contacttime = contacttime;
        return entry;
    }

    static qsizetype recorded(const QString& name) { return recordedEventCount(name); }

    // Waits for the server's answer (its analytics event), then drives the one-second pause
    // before the answer is shown.
    static std::optional<QString> answerOf(CustomerBookListModel& model, const CustomerBookEntity& customer,
                                           const QString& event) {
        std::optional<QString> answer;
        QObject::connect(&model, &CustomerBookListModel::deleteAnswered,
                         [&answer](const QString& message) { answer = message; });
        const qsizetype before = recorded(event);
        model.deleteCustomer(customer);
        EXPECT_TRUE(waitFor([&] { return recorded(event) == before + 1; }));
        Clock::advance(0.9);
        EXPECT_FALSE(answer.has_value());
        Clock::advance(0.1);
        return answer;
    }

    static int count(const QList<Entry>& list, qint64 cid) {
        return int(std::count_if(list.begin(), list.end(), [cid](const Entry& e) { return e->cid == cid; }));
    }

    QList<qint64> ownCids;
};

TEST_F(CustomerBookDeleteTest, ServerAnswersDecideWhetherTheCustomerLeavesTheLists) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> fault;
        bool ownCustomer;
        QString message;
        bool removed;
    };
    const QList<Case> cases = {
        {"success", [](FakeServer&) {}, true, QStringLiteral("删除成功"), true},
        {"refusal", [](FakeServer&) {}, false, QStringLiteral("客户不存在"), false},
        {"dropped connection", [](FakeServer& s) { s.setFault("removeclient", FakeFault::dropConnection()); },
         true, QStringLiteral("网络不给力，请稍后再试"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        c.fault(server);
        const qint64 cid = c.ownCustomer ? ownCids.takeFirst() : 777777;
        CustomerBookListModel model(bookEndingWith(cid));
        QStringList stream;
        QObject::connect(&model, &CustomerBookListModel::changed,
                         [&stream](const CustomerBookChange& change) {
                             stream.append(QStringLiteral("%1 %2 %3.%4")
                                               .arg(int(change.kind))
                                               .arg(int(change.table))
                                               .arg(change.section)
                                               .arg(change.row));
                         });

        EXPECT_EQ(answerOf(model, *model.data()->levelFindObject(cid), c.removed ? kDeleted : kFailed),
                  c.message);

        const CustomerBookUIData& book = *model.data();
        EXPECT_EQ(count(book.datas, cid), c.removed ? 0 : 1);
        EXPECT_EQ(count(book.levelDictionary.value(QStringLiteral("A级")).toList(), cid), c.removed ? 0 : 1);
        EXPECT_EQ(count(book.nameDictionary.value(QStringLiteral("P")).toList(), cid), c.removed ? 0 : 1);
        EXPECT_EQ(book.recentDatas.size(), 500);
        EXPECT_EQ(count(book.recentDatas, cid), 0);
        // Only a level row and a letter row go; the recent table keeps its rows.
        EXPECT_EQ(stream.size(), c.removed ? 2 : 0);
    }
}

TEST_F(CustomerBookDeleteTest, ASuccessForACustomerThatAlreadyLeftChangesNothingAndStillAnswers) {
    const qint64 cid = ownCids.first();
    CustomerBookListModel model(bookEndingWith(cid));
    const CustomerBookEntity customer = *model.data()->levelFindObject(cid);
    CustomerBookEntity gone;
    gone.cid = cid;
    model.modifyData({gone});
    int changes = 0;
    QObject::connect(&model, &CustomerBookListModel::changed, [&changes] { ++changes; });

    EXPECT_EQ(answerOf(model, customer, kDeleted), QStringLiteral("删除成功"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.data()->datas.size(), 500);
}

} // namespace
