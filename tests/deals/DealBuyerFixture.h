#pragma once

#include "DealLostAnswerFixture.h"
#include "customers/CustomerSearchController.h"
#include "customers/CustomerSearchResults.h"
#include "customers/PendingMessageEntity.h"
#include "data/store/PendingMessageDB.h"
#include "platform/ui/SegmentedControl.h"

// The deal form against the fake server, with the buyer picked as the salesperson picks one: a
// pending lead or a customer of the book, through the real picker.
inline constexpr int kLeadSegment = 0;
inline constexpr int kBookSegment = 1;

class DealBuyerFixture : public DealLostAnswerFixture {
protected:
    // A new lead of the salesperson's, on the server and in the device's pending list; the book
    // holds it too where `inBook` (its next download found it a customer).
    FakeCustomer addLead(const QString& name, const QString& phone, bool inBook) {
        FakeCustomer lead = server.withData([&](FakeData& data) {
            FakeLead added;
            added.id = data.nextId();
            added.salesId = 1001;
            added.name = name;
            added.phone = phone;
            data.leads.append(added);
            FakeCustomer shown;
            shown.id = added.id;
            shown.salesId = 1001;
            shown.name = name;
            shown.phone = phone;
            return shown;
        });
        PendingMessageEntity pending;
        pending.cid = lead.id;
        pending.name = name;
        pending.phone = phone;
        EXPECT_TRUE(DBHelper::sharedInstance()->pendingMessageDB()->addCustomerList({pending}));
        if (inBook) {
            CustomerBookEntity entry;
            entry.cid = lead.id;
            entry.name = name;
            entry.phone = phone;
            EXPECT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList({entry}));
        }
        return lead;
    }

    // Picks the buyer as the salesperson does: the form's customer row opens the picker, the name
    // is typed, the segment and then the row tapped.
    void pickBuyer(const QString& name, int segment) {
        const QRectF row = form->customTableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
        Finger::tap(&window, form->customTableView()->convertPoint(row.center(), nullptr));
        auto* picker = dynamic_cast<CustomerSearchController*>(stack->topViewController());
        ASSERT_NE(picker, nullptr) << "the picker opens";
        window.layoutIfNeeded();
        SegmentedControl* segments = picker->segmentedControl();
        const QRectF bounds = segments->bounds();
        Finger::tap(&window, segments->convertPoint(
                                 QPointF(bounds.width() * (segment + 0.5) / 2, bounds.height() / 2), nullptr));
        Ui::typeInto(picker->textField(), name);
        ASSERT_EQ(segments->selectedSegmentIndex(), segment);
        ASSERT_TRUE(waitFor([&] { return !picker->results()->isSearching() && !picker->results()->datas().isEmpty(); }));
        QStringList found;
        for (const CustomerSearchResults::Result& result : picker->results()->datas()) {
            found.append(CustomerSearchResults::showNameOf(result));
        }
        ASSERT_EQ(found, QStringList{name}) << "the buyer alone";
        window.layoutIfNeeded();
        TableView* list = picker->results()->tableView();
        const QRectF first = list->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
        Finger::tap(&window, list->convertPoint(QPointF(160, first.center().y()), nullptr));
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() == host; })) << "the picker closes";
        window.layoutIfNeeded();
        ASSERT_EQ(form->customerName(), name);
    }
};
