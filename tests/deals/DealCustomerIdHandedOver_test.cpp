#include "DealBuyerFixture.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/UploadBillController.h"
#include "detail/AddNote.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SegmentedControl.h"
#include "support/TestPage.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// A deal carries the id of the customer it is for, a pending lead the book does not hold as much
// as a customer of the book: the customer's page hands it to both of its deal forms, the quick
// form keeps it with a deal the end of a session left unsent, and the car is looked up among that
// customer's deals by it. A deal an older build kept names none: the book's customer of its phone
// stands in.

namespace {

const QString kCustomerPath = QStringLiteral("getclientinfocps");
// A date other than the one the fixture's deals and the server's records carry.
const QString kLaterDate = QStringLiteral("2026-11-30");
constexpr qint64 kHourMs = 60 * 60 * 1000;

class DealCustomerIdHandedOver : public DealBuyerFixture {
protected:
    // A new lead of the salesperson's, on the server and in the device's pending list, which the
    // device's book does not hold.
    FakeCustomer addLead(int number) {
        return DealBuyerFixture::addLead(QStringLiteral("线索%1").arg(number),
                                         QStringLiteral("137990000%1").arg(number, 2, 10, QLatin1Char('0')), false);
    }

    // The customers whose deals were read since the requests were last forgotten, by id.
    QList<qint64> customersRead() const {
        QList<qint64> ids;
        for (const FakeRequest& request : server.receivedRequests(kCustomerPath)) {
            ids.append(request.integerParam("cid"));
        }
        return ids;
    }

    // The server's record of the car, 0 when it holds none.
    qint64 recordOf(const QString& vin) {
        const std::optional<FakeDeal> deal = storedCar(vin);
        return deal ? deal->id : 0;
    }

    // The form's deal is submitted: the deals of customer `cid` alone are read, by its id, and
    // the car's record `record` changes to show it as typed last, the car on the server once.
    void submitChangesRecord(const QString& vin, qint64 record, qint64 cid) {
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(customersRead(), QList<qint64>{cid}) << "the car is looked up among that customer's deals";
        ASSERT_EQ(sends(), 1);
        EXPECT_EQ(server.lastRequest(kDealPath)->integerParam("id"), record) << "a change of the car's record";
        const std::optional<FakeDeal> stored = storedCar(vin);
        ASSERT_TRUE(stored) << "the car is on the server once";
        EXPECT_EQ(stored->dealDate, kLaterDate) << "as typed last";
        EXPECT_EQ(stored->customerId, cid);
        EXPECT_EQ(keptCount(), 0);
    }

    // The customer's page, opened as the customer book (or the pending leads' list, for a lead)
    // opens it, once its first load is done.
    CustomerDetail* openPageOf(const FakeCustomer& customer, bool lead) {
        CustomerDetail* page = nullptr;
        if (lead) {
            PendingMessageEntity pending;
            pending.cid = customer.id;
            pending.name = customer.name;
            pending.phone = customer.phone;
            page = CustomerDetail::fromPendingLead(pending);
        } else {
            CustomerBookEntity entry;
            entry.cid = customer.id;
            entry.name = customer.name;
            entry.phone = customer.phone;
            page = CustomerDetail::fromCustomerBook(entry, nullptr);
        }
        stack = new BaseNavigationController(new TestPage(QStringLiteral("我的客户")));
        show(stack);
        stack->pushViewController(page, false);
        EXPECT_TRUE(waitFor([page] {
            if (page->loadStage() == CustomerDetail::LoadStage::Finishing)
                Clock::advance(CustomerDetail::kStopRefreshDelay);
            return !page->isLoading() && page->isAnalyseAnswered();
        }));
        window.layoutIfNeeded();
        return page;
    }

    // The screen the page pushed, once it is on top.
    template <typename Screen> Screen* pushedScreen() {
        Screen* screen = nullptr;
        EXPECT_TRUE(waitFor([&] { return (screen = qobject_cast<Screen*>(stack->topViewController())) != nullptr; }));
        window.layoutIfNeeded();
        return screen;
    }

    // The deal as the first build that kept deals wrote it into the salesperson's file (its table
    // without the columns added since, so without a customer id), marked as sent after the
    // history counted `countBefore` where that is given; then the app starts again over the file.
    void keepAsAnOlderBuild(const KeptDeal& deal, std::optional<qint64> countBefore) {
        const auto text = [](const QString& value) { return value.toStdString(); };
        ASSERT_TRUE(DBHelper::sharedInstance()->database()->inDatabase([&](SQLite::Database& database) {
            database.exec("drop table KeptDealDB");
            database.exec("create table KeptDealDB (id INTEGER PRIMARY KEY AUTOINCREMENT, customername text "
                          "not null, customerphone text not null, vin text not null, dealtime text not null, "
                          "brandid integer not null, brandname text not null, seriesid integer not null, "
                          "seriesname text not null, specid integer not null, specname text not null, photo "
                          "text not null, countbefore integer)");
            SQLite::Statement row(database, "insert into KeptDealDB (customername, customerphone, vin, dealtime, "
                                            "brandid, brandname, seriesid, seriesname, specid, specname, photo, "
                                            "countbefore) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)");
            row.bind(1, text(deal.customerName));
            row.bind(2, text(deal.customerPhone));
            row.bind(3, text(deal.vin));
            row.bind(4, text(deal.dealDate));
            row.bind(5, int64_t(deal.brandid));
            row.bind(6, text(deal.brandname));
            row.bind(7, int64_t(deal.seriesid));
            row.bind(8, text(deal.seriesname));
            row.bind(9, int64_t(deal.specid));
            row.bind(10, text(deal.specname));
            if (countBefore) {
                row.bind(11, int64_t(*countBefore));
            }
            row.exec();
        }));
        DBHelper::sharedInstance()->Close();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    }

    // How many deals the salesperson's history counts.
    int historyCount() {
        return server.withData([](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(),
                                     [](const FakeDeal& deal) { return deal.salesId == 1001; }));
        });
    }
};

} // namespace

TEST_F(DealCustomerIdHandedOver, ACustomersPageHandsItsIdToBothOfItsDealFormsAndTheCarIsLookedUpByIt) {
    enum class Form { UploadBill, FollowUp };
    const struct {
        const char* name;
        bool lead;
        Form form;
    } cases[] = {
        {"a customer of the book, 上传车架号", false, Form::UploadBill},
        {"a customer of the book, the follow-up's deal", false, Form::FollowUp},
        {"a lead the book lacks, 上传车架号", true, Form::UploadBill},
        {"a lead the book lacks, the follow-up's deal", true, Form::FollowUp},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const FakeCustomer whose = c.lead ? addLead(number) : buyer;
        const QString vin = QStringLiteral("LSVPAGEID0000%1A1").arg(number, 2, 10, QLatin1Char('0'));
        CustomerDetail* page = openPageOf(whose, c.lead);
        ASSERT_EQ(page->customerDetailEntity().cid, whose.id) << "the page shows the customer";
        const QString shownName = page->customerDetailEntity().showName();

        Button* press = nullptr;
        if (c.form == Form::UploadBill) {
            Finger::tap(page->moreBtn());
            ASSERT_NE(page->popover(), nullptr);
            window.layoutIfNeeded();
            ASSERT_TRUE(Ui::press(page->popover(), QStringLiteral("上传车架号")));
            auto* upload = pushedScreen<UploadBillController>();
            ASSERT_NE(upload, nullptr);
            form = upload->clinchDealController();
            press = upload->uploadOrderBtn();
            EXPECT_EQ(form->customerId(), whose.id) << "handed over with the name and phone it shows";
            EXPECT_EQ(form->customerName(), shownName);
            EXPECT_EQ(form->customerPhoneNum(), whose.phone);
        } else {
            Finger::tap(page->toolbar()->moreBtn());
            auto* editor = pushedScreen<AddNote>();
            ASSERT_NE(editor, nullptr);
            SegmentedControl* states = editor->stateSegment();
            const int deal = 2;
            ASSERT_EQ(states->titleForSegment(deal), QStringLiteral("成交"));
            Finger::tap(states, QPointF(states->bounds().width() * (deal + 0.5) / states->numberOfSegments(),
                                        states->bounds().height() / 2));
            form = editor->clinchDealController();
            ASSERT_FALSE(form->customTableView()->isHidden()) << "the deal form shows";
            press = editor->saveBtn();
        }
        fillInCar(vin);

        // The send waits on the server: by then the deal is kept and its car looked up.
        server.clearReceivedRequests();
        server.setFault(kDealPath, FakeFault::hold());
        Finger::tap(press);
        ASSERT_TRUE(waitFor([&] { return server.heldCount(kDealPath) == 1; }));
        EXPECT_EQ(form->customerId(), whose.id);
        EXPECT_EQ(form->customerName(), shownName);
        EXPECT_EQ(form->customerPhoneNum(), whose.phone);
        const std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->customerId, whose.id) << "the kept deal names its customer";
        EXPECT_EQ(customersRead(), QList<qint64>{whose.id}) << "the car is looked up among that customer's deals";
        server.releaseHeld(kDealPath);
        server.clearFaults();
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() == page; })) << "the form closes on success";
        const std::optional<FakeDeal> stored = storedCar(vin);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->customerId, whose.id);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(DealCustomerIdHandedOver, ALeadsDealKeptAsTheSessionEndedComesBackWithTheLeadsIdAndIsLookedUpByIt) {
    const FakeCustomer lead = addLead(1);
    const QString vin = QStringLiteral("LSVSESSIONEND0001");
    storeElsewhere(lead, vin, -kHourMs);
    const qint64 record = recordOf(vin);
    openQuickForm();
    fillInDeal(vin, &lead, kLaterDate);

    // Another screen's request meets the end of the session: the form keeps the deal it holds.
    server.setFault(QStringLiteral("getdealerslist"), FakeFault::sessionExpired().only(1));
    RKSHttpRequestDeal::getCompanyListWithSid(
        UserInfo::signedInUserId(), [](const QList<DianPuSimpleEntity>&) {}, [](const QString&) {});
    ASSERT_TRUE(waitFor([&] { return form->keptDealId() != 0; })) << "the deal is kept as the session ends";
    const std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->customerId, lead.id);
    EXPECT_EQ(sends(), 0);

    signInThroughServer();
    openQuickForm();
    ASSERT_TRUE(waitFor([&] { return form->vin() == vin; })) << "the next sign-in's form takes the deal up";
    EXPECT_EQ(form->customerId(), lead.id) << "with the lead's id beside its name and phone";
    EXPECT_EQ(form->customerName(), lead.name);
    EXPECT_EQ(form->customerPhoneNum(), lead.phone);

    submitChangesRecord(vin, record, lead.id);
}

TEST_F(DealCustomerIdHandedOver, ALeadsCarAnotherDeviceRecordedIsFoundByTheLeadsIdAndChangedOnce) {
    const struct {
        const char* name;
        bool onThePage; // typed on the lead's 上传车架号, else on the quick form
    } cases[] = {
        {"typed on the quick form", false},
        {"typed on the lead's 上传车架号", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const FakeCustomer lead = addLead(number);
        const QString vin = QStringLiteral("LSVLEADCAR000%1A1").arg(number, 2, 10, QLatin1Char('0'));
        storeElsewhere(lead, vin, -kHourMs);
        const qint64 record = recordOf(vin);
        open();
        if (c.onThePage) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
        }
        fillInDeal(vin, &lead, kLaterDate);
        ASSERT_NO_FATAL_FAILURE(submitChangesRecord(vin, record, lead.id));
        clearPrompts();
    }
}

TEST_F(DealCustomerIdHandedOver, ADealAnOlderBuildKeptWithoutAnIdIsLookedUpAmongTheDealsOfTheBooksCustomerOfItsPhone) {
    const struct {
        const char* name;
        bool sent; // the older build's send, whose answer was lost, stored the car
    } cases[] = {
        {"never sent, the car recorded by another device", false},
        {"its send's answer lost, the car stored by it", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVOLDROW0000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        const qint64 countBefore = historyCount();
        storeElsewhere(buyer, vin, -kHourMs);
        const qint64 record = recordOf(vin);
        ASSERT_NO_FATAL_FAILURE(
            keepAsAnOlderBuild(keptDealOf(buyer, vin), c.sent ? std::optional(countBefore) : std::nullopt));
        openQuickForm();
        ASSERT_TRUE(waitFor([&] { return form->vin() == vin; })) << "the quick form takes the deal up";
        EXPECT_EQ(form->customerId(), 0) << "it names no customer";
        form->setDealDate(kLaterDate);
        form->customTableView()->reloadData();
        // The book's customer of the phone stands in.
        ASSERT_NO_FATAL_FAILURE(submitChangesRecord(vin, record, buyer.id));
        clearPrompts();
    }
}
