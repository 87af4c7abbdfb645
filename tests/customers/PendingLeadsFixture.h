#pragma once

#include "app/AppDelegate.h"
#include "customers/PendingMessage.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "fakeserver/FakeLead.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/ui/Label.h"
#include "session/GlobalManager.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

// The whole app launched with a salesperson signed in, its first tab being the pending leads,
// and the fake server holding the leads a test gives each salesperson.
class PendingLeadsFixture : public FakeServerFixture {
protected:
    static constexpr const char* kLeadsPath = "getuntreatedclientlist";

    void SetUp() override {
        FakeServerFixture::SetUp();
        GlobalManager::shareInstance().setPendingData(nullptr);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
    }

    void TearDown() override {
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
        GlobalManager::shareInstance().setPendingData(nullptr);
    }

    qint64 userIdOf(const QString& phone) {
        return server.withData([&](FakeData& data) { return data.userByPhone(phone)->id; });
    }

    // The name of lead `id`, different for each of the first 150.
    static QString leadName(qint64 id) {
        static const QStringList surnames{"张", "李", "王", "赵", "陈", "刘", "杨", "黄", "周", "吴"};
        static const QStringList given{"伟", "芳", "娜", "敏", "静", "磊", "强", "洋",
                                       "艳", "杰", "涛", "明", "超", "霞", "平"};
        return surnames.at(id % 10) + given.at((id / 10) % 15) + (id > 150 ? QString::number(id) : QString());
    }

    // Gives salesperson `salesId` the leads `first` to `first + count - 1`, in that order, in
    // place of the ones it had: assigned over the last days, with a mix of levels, states,
    // places and notes.
    void giveLeads(qint64 salesId, int count, qint64 first = 1) {
        static const QStringList places{"北京", "上海", "广州", "天津"};
        static const QStringList cars{"星驰岚途 2015款 1.6L", "北辰朔风 2.5L", "", "华岳青峰 2.0L"};
        static const QStringList notes{"周末来店试驾", "已报价，等家人商量", "", "要求再优惠"};
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        server.withData([&](FakeData& data) {
            data.leads.removeIf([&](const FakeLead& lead) { return lead.salesId == salesId; });
            for (qint64 id = first; id < first + count; ++id) {
                FakeLead lead;
                lead.id = id;
                lead.salesId = salesId;
                lead.name = leadName(id);
                lead.sex = int(id % 2) + 1;
                lead.phone = QStringLiteral("139%1").arg(id, 8, 10, QLatin1Char('0'));
                lead.assignTime = now - id * 37 * 60000;
                lead.markLevel = int(id % 4) + 1;
                lead.traceState = int(id % 5);
                lead.specName = cars.at(id % 4);
                lead.mobileLocation = places.at(id % 4);
                lead.lastTraceRecord = notes.at(id % 4);
                lead.isNewClient = id % 3 == 1;
                data.leads.append(lead);
            }
        });
    }

    void launchSignedIn(const QString& phone = FakeData::kDemoPhone) {
        signInThroughServer(phone);
        app = std::make_unique<AppDelegate>();
        app->didFinishLaunching();
        app->window()->layoutIfNeeded();
    }

    PendingMessage* screen() const { return qobject_cast<PendingMessage*>(app->pending()); }
    int leadRequests() const { return int(server.receivedRequests(kLeadsPath).size()); }

    // `requests` loads reached the server and the last one has ended: spinner stopped, touches
    // back. (A dropped connection is asked again once by the network layer, so it may count twice.)
    bool loadsEnded(int requests) const {
        PendingMessage* list = screen();
        return leadRequests() >= requests && list && list->tableView() &&
               !list->tableView()->isRefreshing() && list->tableView()->isUserInteractionEnabled();
    }

    // The cids of the list shown, in its order.
    QList<qint64> shownIds() const {
        QList<qint64> ids;
        if (screen() && screen()->pendingMessageData()) {
            for (const PendingMessageEntity& lead :
                 screen()->pendingMessageData()->pendingMessageEntityList) {
                ids.append(lead.cid);
            }
        }
        return ids;
    }

    static QList<qint64> idsFrom(qint64 first, int count) {
        QList<qint64> ids;
        for (qint64 id = first; id < first + count; ++id) {
            ids.append(id);
        }
        return ids;
    }

    // The tab's badge text; empty when it shows none.
    QString badge() const {
        Label* label = app->redLabel();
        return label && label->superview() ? label->text() : QString();
    }

    std::unique_ptr<AppDelegate> app;
};
