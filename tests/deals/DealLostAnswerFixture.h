#pragma once

#include "DealFormFixture.h"
#include "customers/CustomerBookEntity.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/KeptDealDB.h"
#include "data/sync/DealHistoryLookup.h"
#include "data/sync/DealUpload.h"
#include "deals/KeptDealNotice.h"
#include "fakeserver/FakeFault.h"
#include "support/DealCounts.h"
#include "support/RecordingAlertPresenter.h"

#include <QPainter>

#include <algorithm>
#include <optional>

// The deal form against the fake server with the buyer, another customer of the book and a
// customer the book does not hold; it submits, lets sends lose their answers and counts what the
// server holds.
inline const QString kDealPath = QStringLiteral("updateorinserttracerecord");
inline const QString kHistoryPath = QStringLiteral("gettransactionhistory");
inline const QString kNetworkText = QStringLiteral("网络不给力，请稍后再试");

class DealLostAnswerFixture : public DealFormFixture {
protected:
    void SetUp() override {
        DealFormFixture::SetUp();
        const QList<FakeCustomer> mine = server.withData([](FakeData& data) {
            QList<FakeCustomer> found;
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == 1001)
                    found.append(customer);
            }
            return found;
        });
        ASSERT_GE(mine.size(), 3);
        buyer = mine[0];
        other = mine[1];
        stranger = mine[2];
        // The device's book holds the buyer and another customer, not the stranger.
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
        CustomerBookDB::Customers book;
        for (const FakeCustomer& customer : {buyer, other}) {
            CustomerBookEntity entry;
            entry.cid = customer.id;
            entry.name = customer.name;
            entry.phone = customer.phone;
            book.append(entry);
        }
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList(book));
        alerts = RecordingAlertPresenter::install();
    }

    void TearDown() override {
        AlertPresenter::setCurrent(nullptr);
        DBHelperCustomerBook::sharedInstance()->Close();
        DealFormFixture::TearDown();
    }

    // The buyer's deal (or `customer`'s, on `date`), as the pickers and the typed VIN leave it;
    // a VIN typed before goes first.
    void fillInDeal(const QString& vin, const FakeCustomer* customer = nullptr,
                    const QString& date = QStringLiteral("2026-12-01")) {
        const FakeCustomer& whose = customer ? *customer : buyer;
        if (form->customerChooseCell()) {
            form->selectedCustomer(whose.name, whose.phone, whose.id);
        } else {
            form->setCustomerName(whose.name);
            form->setCustomerPhoneNum(whose.phone);
            form->setCustomerId(whose.id);
        }
        fillInCar(vin, date);
    }

    // The car of the deal, as typed and picked once its buyer is chosen.
    void fillInCar(const QString& vin, const QString& date = QStringLiteral("2026-12-01")) {
        Ui::clear(vinField());
        Ui::typeInto(vinField(), vin);
        form->setDealDate(date);
        form->selectedBrandID(3, QStringLiteral("北辰汽车"), 301, QStringLiteral("北辰朔风"), 3011,
                              QStringLiteral("2015款 1.6L 手动舒适型"));
        form->customTableView()->reloadData();
    }

    // The first send of the form's deal loses its answer, stored or not; the prompt is let go.
    void loseTheAnswer(bool stored = true) {
        server.setFault(kDealPath, (stored ? FakeFault::actThenDrop() : FakeFault::dropConnection()).only(1));
        ASSERT_EQ(submit(), failedWith(kNetworkText));
        server.clearFaults();
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
    }

    // The line under `shown`'s rows, empty when none shows.
    static QString noticeOf(const ClinchDealViewController* shown) {
        const KeptDealNotice* notice = shown->keptNotice();
        return notice && !notice->isHidden() ? notice->textLabel()->text() : QString();
    }

    bool noticeShows(const QString& text) const { return noticeOf(form) == text; }

    // The server's deal of the car, nothing when it holds none or more than one.
    std::optional<FakeDeal> storedCar(const QString& vin) {
        return server.withData([vin](FakeData& data) {
            std::optional<FakeDeal> found;
            int count = 0;
            for (const FakeDeal& deal : data.deals) {
                if (deal.vin == vin) {
                    found = deal;
                    ++count;
                }
            }
            return count == 1 ? found : std::nullopt;
        });
    }

    // A bill photo of one colour, as the album would hand it over.
    static QImage billOf(const QColor& color) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(color);
        QPainter painter(&image);
        painter.fillRect(QRect(40, 40, 120, 80), Qt::black);
        return image;
    }

    // Whether a pixel of a sent photo shows `color`, as far as JPEG keeps it.
    static bool looksLike(const QColor& pixel, const QColor& color) {
        return std::abs(pixel.red() - color.red()) < 8 && std::abs(pixel.green() - color.green()) < 8 &&
               std::abs(pixel.blue() - color.blue()) < 8;
    }

    // Presses the upload and waits for the host to hear its outcome, which it answers with the
    // prompt it shows (an earlier prompt is taken away first, so none waits behind it).
    QString submit() {
        clearPrompts();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        if (!waitFor([&] { return host->heard.size() > before; }))
            return QStringLiteral("nothing heard");
        return host->heard.last();
    }

    // Presses the upload while the server holds the deal's answer, and lets the 600 s pass.
    QString submitPastTheTimeOut() {
        clearPrompts();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        if (!waitFor([&] { return server.heldCount(kDealPath) == 1; }))
            return QStringLiteral("never held");
        Clock::advance(600);
        if (!waitFor([&] { return host->heard.size() > before; }))
            return QStringLiteral("nothing heard");
        return host->heard.last();
    }

    int storedWithVin(const QString& vin) {
        return server.withData([vin](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(),
                                     [vin](const FakeDeal& deal) { return deal.vin == vin; }));
        });
    }

    qsizetype sends() const { return server.receivedRequests(kDealPath).size(); }

    // The app ends and starts again: the files are closed and opened, the form is a new one.
    void reopen() {
        DBHelper::sharedInstance()->Close();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        open();
        form->takeUpKeptDeal();
        ASSERT_TRUE(waitFor([this] { return !form->customerName().isEmpty(); })) << "the kept deal is shown";
    }

    // The VIN of the form's kept deal is emptied as the session ends, and `typed` typed into the
    // kept deal on the form of the next start.
    void retypeKeptVin(const QString& typed) {
        std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
        ASSERT_TRUE(kept);
        kept->vin.clear();
        ASSERT_NE(DBHelper::sharedInstance()->keptDealDB()->keepEntered(*kept), 0);
        ASSERT_NO_FATAL_FAILURE(reopen());
        Ui::typeInto(vinField(), typed);
    }

    static QString failedWith(const QString& text) { return QStringLiteral("fail with prompt '%1'").arg(text); }

    // The server's deals of that customer, VIN and date.
    int stored(const QString& phone, const QString& vin, const QString& date) {
        return server.withData([&](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(), [&](const FakeDeal& deal) {
                return deal.customerPhone == phone && deal.vin == vin && deal.dealDate == date;
            }));
        });
    }

    // A deal of the salesperson's the server stores without this device (another device's), now
    // or `laterMs` from now.
    void storeElsewhere(const FakeCustomer& customer, const QString& vin, qint64 laterMs = 0,
                        const QString& date = QStringLiteral("2026-12-01")) {
        server.withData([&](FakeData& data) {
            FakeDeal deal;
            deal.id = data.nextId();
            deal.salesId = 1001;
            deal.customerId = customer.id;
            deal.customerName = customer.name;
            deal.customerPhone = customer.phone;
            deal.vin = vin;
            deal.seriesName = QStringLiteral("北辰朔风");
            deal.specName = QStringLiteral("2015款 1.6L 手动舒适型");
            deal.dealDate = date;
            deal.uploadTime = data.now() + laterMs;
            data.deals.append(deal);
            return 0;
        });
    }

    // Another deal form (the customer's page's "上传车架号" unless said), pushed over the form
    // showing; it becomes `form`.
    void pushForm(ClinchDealTableViewType type = ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill) {
        host = new DealFormHost(type);
        stack->pushViewController(host, false);
        window.layoutIfNeeded();
        form = host->form;
        ASSERT_NE(form, nullptr);
        form->customTableView()->reloadData();
        window.layoutIfNeeded();
        ASSERT_NE(form->carNumberCell(), nullptr);
    }

    // Goes back from a customer's form to the quick-record form under it.
    void backToQuickForm(DealFormHost* quickHost, ClinchDealViewController* quick) {
        stack->popViewControllerAnimated(false);
        window.layoutIfNeeded();
        host = quickHost;
        form = quick;
    }

    // A quick-record form made anew, taking up what the file keeps.
    void openQuickForm() {
        open();
        form->takeUpKeptDeal();
    }

    static qint64 keptCount() { return keptDealCount(); }

    // The server no longer lists the customer (forwarded to a colleague, or removed): it keeps
    // their deals, and lists nobody by their id.
    void unlistOnServer(const FakeCustomer& customer) {
        server.withData([&](FakeData& data) {
            data.customers.removeIf([&](const FakeCustomer& each) { return each.id == customer.id; });
            return 0;
        });
    }

    void renameOnServer(const FakeCustomer& customer, const QString& name) {
        server.withData([&](FakeData& data) {
            for (FakeCustomer& each : data.customers) {
                if (each.id == customer.id)
                    each.name = name;
            }
            return 0;
        });
    }

    FakeCustomer buyer;
    FakeCustomer other;    // in the book too
    FakeCustomer stranger; // the server's, not in the book
    std::shared_ptr<RecordingAlertPresenter> alerts;
};

