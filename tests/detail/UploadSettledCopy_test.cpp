#include "data/net/ZRHttpClient.h"
#include "detail/UploadOnceFixture.h"

// A call a look-up settled as stored after two uploads went unanswered, the server's clock set
// on or back between them, so that its copy lies where only the later upload's could; then a
// later call whose upload was lost before the server acted, its span reaching that copy.

namespace {

constexpr qint64 kMinute = 60;

class UploadSettledCopy : public UploadOnceFixture {
protected:
    // One more upload of `record` written to the ledger, its answer lost.
    static UploadLedger::Started unanswered(const UploadLedgerEntry& record) {
        const std::shared_ptr<UploadLedger> ledger = DBHelper::sharedInstance()->uploadLedger();
        std::optional<UploadLedger::Started> started;
        const qint64 ticket = ledger->begin(record, nullptr, [&](UploadLedger::Started written) { started = written; });
        EXPECT_TRUE(waitFor([&] { return started.has_value(); }));
        ledger->end(ticket, started.value_or(UploadLedger::Started()), UploadLedger::Answer::Unknown);
        EXPECT_TRUE(waitFor([&] { return !ledger->isOnItsWay(record); }));
        return started.value_or(UploadLedger::Started());
    }
};

TEST_F(UploadSettledCopy, ALaterCallIsSentAndTheSettledCallKeepsEveryUpload) {
    const struct {
        const char* name;
        qint64 stepMs;
    } cases[] = {
        {"the server's clock set on 30 min", 30 * kMinute * 1000},
        {"the server's clock set back 30 min", -30 * kMinute * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setServerClock(0);
        page = openPage(); // the device knows the server's clock
        UploadLedgerEntry settled;
        settled.kind = UploadLedgerEntry::Kind::Contact;
        settled.cid = kCustomer;
        settled.contactType = 1;
        settled.time = Clock::currentMSecs() / 1000;
        settled.id = unanswered(settled).entry;

        Clock::advance(5 * kMinute);
        server.setFault("handleorder", FakeFault::actLate().only(1));
        call();
        waitHeld("handleorder", 1);
        Clock::advance(ZRHttpClient::kDefaultTimeoutSeconds);
        server.dropHeld("handleorder");
        ASSERT_TRUE(waitFor([&] { return marked(queuedCalls()); }));

        // The clock seen unchanged past the time the server could act on the first upload, then
        // seen stepped, and the second upload goes out knowing the step.
        Clock::advance(double(6 * kMinute - ZRHttpClient::kDefaultTimeoutSeconds));
        page = openPage();
        setServerClock(c.stepMs);
        Clock::advance(kMinute);
        page = openPage();
        Clock::advance(kMinute);
        unanswered(settled);
        const qint64 copy = server.withData([&](FakeData& data) {
            FakeContact contact;
            contact.id = data.nextId();
            contact.customerId = kCustomer;
            contact.type = 1;
            contact.sourceSalesId = kMe;
            contact.time = (settled.time + 6 * kMinute) * 1000 + c.stepMs;
            contact.deviceRecordTimeMs = settled.time * 1000;
            data.contacts.append(contact);
            return contact.id;
        });
        LookUpVerdicts found;
        found.found.append({settled.id, copy});
        DBHelper::sharedInstance()->uploadLedger()->writeLookUp(found, nullptr, nullptr);
        Clock::advance(kMinute);

        server.clearReceivedRequests();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_EQ(server.receivedRequests("handleorder").size(), 1) << "the later call is sent, not settled on the copy";
        for (const UploadLedgerEntry& entry : DBHelper::sharedInstance()->uploadLedger()->all()) {
            if (entry.id != settled.id)
                continue;
            EXPECT_EQ(entry.sends.size(), 2);
            for (const UploadLedgerSend& send : entry.sends)
                EXPECT_NE(send.outcome, UploadLedgerSend::Outcome::Disproven) << "the upload sent at " << send.sentAt;
        }
        setServerClock(0);
        Clock::advance(120 * kMinute);
    }
}

} // namespace
