/*
 * These tests drive a CustomerDetail page with taps, holds and direct calls, then read the outcome
 * from state the fixture shares: the navigation stack, the alerts shown, the current prompt, the
 * recorded events and the fake server's requests and data. Delays are passed by advancing Clock,
 * while answers from the server are awaited with waitFor or settle, so a delayed step needs both
 * in the right order. Events, alerts and requests pile up within a test, so loops compare with an
 * earlier count or clear the list between rounds.
 */
#include "calendar/AddCalendarController.h"
#include "customers/SalesListController.h"
#include "deals/CameStoreViewController.h"
#include "deals/TDController.h"
#include "deals/UploadBillController.h"
#include "detail/AddCustomer.h"
#include "detail/AddNote.h"
#include "detail/CustomerDetailCell.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/CustomerDetailHeaderView.h"
#include "detail/DetailMoreController.h"
#include "detail/TodoDetailToolBarFix.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SegmentedControl.h"
#include "support/Finger.h"
#include "support/Ui.h"

// The detail page's actions, pressed as the salesperson presses them: the "more" menu in its
// popover and each of its rows, the header, "记录", the delete with its confirmation and outcome,
// and long presses on the timeline.

namespace {

// An opener that counts its callbacks. The count tells a page that told its opener to close from
// one that merely left the stack.
struct Closing : QObject, CustomerDetailProtocol {
    void popActionCallBack() override { ++pops; }
    int pops = 0;
};

class DetailActions : public CustomerDetailFixture {
protected:
    // settle() comes first, while everything the fixture set up is still there for work in
    // progress. The fixture's own teardown comes last.
    void TearDown() override {
        settle();
        CustomerDetailFixture::TearDown();
    }

    // Taps the real button, so each call also records the menu's click event. The layout pass
    // gives the rows their places before a test looks for one to press.
    void openMenu(CustomerDetail* page) {
        Finger::tap(page->moreBtn());
        ASSERT_NE(page->popover(), nullptr);
        window.layoutIfNeeded();
    }

    // Taps the menu row named `name` inside the shown popover.
    void pressRow(CustomerDetail* page, const QString& name) {
        openMenu(page);
        ASSERT_TRUE(Ui::press(page->popover(), name)) << name.toStdString();
    }

    // Reads the names from the menu's data, not from its labels, so the popover must already be
    // open. Whether a row is really on screen is asked separately with Ui::shows.
    static QStringList rowNames(CustomerDetail* page) {
        QStringList names;
        auto* menu = qobject_cast<DetailMoreController*>(page->popover()->contentViewController());
        for (const DetailMoreController::Entry& entry : menu->data()) {
            names.append(entry.name);
        }
        return names;
    }

    // Waits for the server's answer to the removal (its analytics event), then moves on past the
    // second the outcome waits before it shows.
    static bool removalAnswered(qsizetype before) {
        // Success and failure are added together, so either answer ends the wait. With `before` at
        // 2, the wait ends once the sum reaches 3.
        const bool answered = waitFor([before] {
            return recorded(QStringLiteral("Event_DELSuccess")) +
                       recorded(QStringLiteral("Event_DELFailed")) >
                   before;
        });
        // The clock moves on even when no answer came. The caller learns of that from the returned
        // value and must check it before looking at the prompt.
        Clock::advance(1.0);
        return answered;
    }

    // Take this count before the clock passes the page's delay. An answer already included in it
    // would leave removalAnswered waiting for one more.
    static qsizetype removalAnswers() {
        return recorded(QStringLiteral("Event_DELSuccess")) + recorded(QStringLiteral("Event_DELFailed"));
    }

    // Holds a finger on the record view for `seconds`, then lifts it.
    void hold(View* view, double seconds) {
        // The press is made on the window, so the view's centre is converted to window coordinates
        // first. The view must be scrolled into sight by then.
        const QPointF center = view->convertPoint(view->bounds().center(), nullptr);
        Finger::press(&window, center);
        // A long press is recognised while the clock advances, with the finger still down. The
        // release then ends the same press.
        Clock::advance(seconds);
        Finger::release(&window, center);
    }

    // The view showing the follow-up or deal `id`, scrolled into sight.
    template <typename RecordView, typename Record> RecordView* recordView(CustomerDetail* page, qint64 id) {
        TableView* table = page->traceTable();
        for (int row = 0; row < int(page->cells().size()); ++row) {
            // The timeline mixes kinds of records. Entries of another kind give nothing here, so a
            // follow-up and a deal with the same id can't be confused. The index in cells() is
            // also the row in section 0.
            const auto record = page->cells().at(row).as<Record>();
            if (record && record->ID == id) {
                // The jump isn't animated and the layout follows at once, so the row's cell can be
                // asked for straight away. If there is still no cell, the result is null.
                table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableView::ScrollPosition::Middle,
                                              false);
                window.layoutIfNeeded();
                auto* cell = qobject_cast<CustomerDetailCell*>(
                    table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
                // The branch is chosen at compile time because the two views have different types,
                // and only one of them can be returned as RecordView. Any Record other than
                // TraceDetailEntity is treated as a deal.
                if constexpr (std::is_same_v<Record, TraceDetailEntity>) {
                    return cell ? cell->traceview() : nullptr;
                } else {
                    return cell ? cell->dealview() : nullptr;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(DetailActions, APendingCustomersMenuHasThreeRowsInAShortPopoverAnyOtherFive) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    openMenu(page);
    EXPECT_EQ(rowNames(page), QStringList({"添加提醒", "验证购车码", "上传车架号", "转发客户", "删除客户"}));
    // The height grows by 45 points a row on top of a fixed 30: five rows give 5 * 45 + 30 = 255,
    // and the three rows below give 3 * 45 + 30 = 165.
    EXPECT_EQ(page->popover()->contentSize(), QSizeF(160, 255));
    EXPECT_EQ(page->popover()->bubble()->frame().height(), 255 + Popover::kArrowHeight);
    EXPECT_TRUE(Ui::shows(page->popover(), QStringLiteral("删除客户")));
    EXPECT_EQ(page->popover()->superview(), &window);
    // In window coordinates, since the popover lies on the window. The arrow touches the middle of
    // the button's lower edge.
    const QRectF button = page->moreBtn()->convertRect(page->moreBtn()->bounds(), nullptr);
    EXPECT_EQ(page->popover()->arrowTip(), QPointF(button.center().x(), button.bottom()));
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_Add")), 1);

    // The customer becomes pending while the first menu is still open, so the second press has to
    // build its rows anew from the current state.
    markPending();
    // A QPointer turns null if the popover is destroyed, where a plain pointer would dangle.
    QPointer<Popover> first = page->popover();
    page->pressMore();
    ASSERT_NE(page->popover(), first);
    EXPECT_TRUE(first->isDismissing()) << "the previous popover is dropped";
    window.layoutIfNeeded();
    // The short menu isn't the long one with rows left out: the upload comes before the purchase
    // code here, after it there.
    EXPECT_EQ(rowNames(page), QStringList({"添加提醒", "上传车架号", "验证购车码"}));
    EXPECT_EQ(page->popover()->contentSize(), QSizeF(160, 165));
    EXPECT_FALSE(Ui::shows(page->popover(), QStringLiteral("转发客户")));
}

TEST_F(DetailActions, InsideTheSearchOverlayThePopoverShowsOverTheOverlay) {
    auto* overlay = new View(window.bounds());
    // The overlay is set up with this tag before the page opens its menu, and the popover then
    // goes onto the overlay instead of the window.
    overlay->setTag(Popover::kSearchOverlayTag);
    window.addOverlay(overlay);
    Closing search;
    auto* page = CustomerDetail::fromSearch(bookEntry(), &search);
    // The page gets a navigation stack of its own inside the overlay, separate from the fixture's
    // `stack`.
    auto* searchStack = new BaseNavigationController(page);
    searchStack->setParent(overlay);
    searchStack->view()->setFrame(overlay->bounds());
    overlay->addSubview(searchStack->view());
    // No parent controller shows this stack, so its appearance calls are made by hand, begin and
    // then end, before the page is expected to settle.
    searchStack->beginAppearanceTransition(true, false);
    searchStack->endAppearanceTransition();
    ASSERT_TRUE(settled(page));
    window.layoutIfNeeded();

    openMenu(page);
    EXPECT_EQ(page->popover()->superview(), overlay);
    ASSERT_TRUE(Ui::press(page->popover(), QStringLiteral("验证购车码")));
    EXPECT_NE(qobject_cast<TDController*>(searchStack->topViewController()), nullptr)
        << "the screens it opens go on the overlay's stack";
    // The main stack still shows the tabs, so nothing was pushed behind the overlay.
    EXPECT_EQ(stack->topViewController(), tabs);
    // searchStack is a child of the overlay and is deleted with it, before `search` goes out of
    // scope.
    delete overlay;
}

TEST_F(DetailActions, EachActionOpensItsScreenWithItsArgumentsAndEvents) {
    // The clock is fixed so that the reminder's preset day is known. The zone is named because the
    // same moment can fall on another day elsewhere.
    Clock::setNow(QDateTime(QDate(2024, 6, 3), QTime(15, 20), QTimeZone("Asia/Shanghai")));
    // `press` triggers the action, `check` looks at the screen that was pushed, and `events` lists
    // what must be recorded exactly once. Events left out of a case's list must not be recorded at
    // all.
    const struct {
        const char* name;
        std::function<void(CustomerDetail*)> press;
        std::function<void(ViewController*, CustomerDetail*)> check;
        QStringList events;
    } cases[] = {
        {"reminder",
         [this](CustomerDetail* p) { pressRow(p, QStringLiteral("添加提醒")); },
         [](ViewController* screen, CustomerDetail*) {
             auto* editor = qobject_cast<AddCalendarController*>(screen);
             ASSERT_NE(editor, nullptr);
             // The editor keeps the day of its preset; the time of day is its own.
             const DatePack& preset = editor->forInitDatePack();
             EXPECT_EQ(QList<qint64>({preset.y, preset.m, preset.d}), QList<qint64>({2024, 6, 3})) << "today";
             ASSERT_TRUE(editor->customer());
             EXPECT_EQ(editor->customer()->cId, kCustomer);
             EXPECT_EQ(editor->customer()->cName, QStringLiteral("林海"));
             EXPECT_EQ(editor->dataSex(), 1);
         },
         {"Click_CustomerDetailPage_Add", "Click_MorePage_AlertSetPage1", "Click_CustomerDetailPage_Alert"}},
        {"purchase code",
         [this](CustomerDetail* p) { pressRow(p, QStringLiteral("验证购车码")); },
         [](ViewController* screen, CustomerDetail*) {
             auto* check = qobject_cast<TDController*>(screen);
             ASSERT_NE(check, nullptr);
             ASSERT_NE(check->cameStoreController(), nullptr) << "the code form is built";
             EXPECT_TRUE(check->cameStoreController()->customTableView()->isDescendantOfView(check->view()));
             EXPECT_TRUE(check->cameStoreController()->customTableView()->isVisible());
         },
         {"Click_CustomerDetailPage_Add", "Click_CustomerDetailPage_Add_Code"}},
        {"upload",
         [this](CustomerDetail* p) { pressRow(p, QStringLiteral("上传车架号")); },
         [](ViewController* screen, CustomerDetail*) {
             auto* upload = qobject_cast<UploadBillController*>(screen);
             ASSERT_NE(upload, nullptr);
             EXPECT_EQ(upload->clinchDealController()->customerName(), "林海");
             EXPECT_EQ(upload->clinchDealController()->customerPhoneNum(), "13912345678");
         },
         {"Click_CustomerDetailPage_Add"}},
        {"forward",
         [this](CustomerDetail* p) { pressRow(p, QStringLiteral("转发客户")); },
         [](ViewController* screen, CustomerDetail* page) {
             auto* list = qobject_cast<SalesListController*>(screen);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->source(), SalesListController::FromCustomerDetail);
             EXPECT_EQ(list->customerDetailSource(), CustomerDetailFromCustomerBook);
             EXPECT_EQ(list->cid(), kCustomer);
             // The page is the list's delegate, and this is how it comes to hear how the forward
             // went.
             EXPECT_EQ(list->delegate(), page);
         },
         {"Click_CustomerDetailPage_Add", "Click_CustomerDetailPage_FWD"}},
        {"profile",
         [](CustomerDetail* p) { Finger::tap(p->headerView()); },
         [](ViewController* screen, CustomerDetail* page) {
             // The header opens the profile form without recording any of the watched events,
             // hence the empty list of this case.
             auto* form = qobject_cast<AddCustomer*>(screen);
             ASSERT_NE(form, nullptr);
             EXPECT_EQ(form->customerData().cid, page->customerDetailEntity().cid);
             EXPECT_EQ(form->customerData().name, QStringLiteral("林海"));
         },
         {}},
        {"follow-up",
         [](CustomerDetail* p) { Finger::tap(p->toolbar()->moreBtn()); },
         [](ViewController* screen, CustomerDetail* page) {
             auto* editor = qobject_cast<AddNote*>(screen);
             ASSERT_NE(editor, nullptr);
             EXPECT_EQ(editor->addNoteSource(), AddNote::NewFollowUp);
             EXPECT_EQ(editor->delegate(), page);
             EXPECT_EQ(editor->data_name(), "林海");
             EXPECT_EQ(editor->data_alias(), "");
             // A new follow-up begins at state 0 whatever the customer's state is. Editing an
             // existing one takes the record's own state, as the long-press test shows.
             EXPECT_EQ(editor->data_tracestate(), 0) << "a new follow-up starts at 跟进";
             EXPECT_EQ(editor->data_marklevel(), 2);
             EXPECT_EQ(editor->customerBookEntity().cid, kCustomer);
             EXPECT_EQ(editor->data_sex(), 1);
         },
         {"Click_CustomerDetailPage_Write"}},
    };
    // Only events named here are compared, so an event added to a case has to be added to this
    // list as well.
    const QStringList everyEvent{"Click_CustomerDetailPage_Add",   "Click_MorePage_AlertSetPage1",
                                 "Click_CustomerDetailPage_Alert", "Click_CustomerDetailPage_Add_Code",
                                 "Click_CustomerDetailPage_FWD",   "Click_CustomerDetailPage_Write"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        // Counted after the page has opened and before the press, so only the action itself is
        // measured. In the forward case the menu's event goes from 3 to 4, because three earlier
        // cases opened the menu too.
        QHash<QString, qsizetype> before;
        for (const QString& event : everyEvent) {
            before.insert(event, recorded(event));
        }
        c.press(page);
        ASSERT_NE(stack->topViewController(), page);
        c.check(stack->topViewController(), page);
        EXPECT_EQ(page->popover(), nullptr) << "the menu is dismissed";
        for (const QString& event : everyEvent) {
            EXPECT_EQ(recorded(event) - before.value(event), c.events.contains(event) ? 1 : 0)
                << event.toStdString();
        }
        // Back to the tabs, so that the next case opens its page on a clean stack.
        stack->popToRootViewControllerAnimated(false);
    }
}

struct ForwardCase {
    bool fromSearch;
};

// The colleague list pushed from the page forwards the customer; from the book's page the user
// lands on the tabs, from search the list returns to the page, which closes the overlay.
TEST_F(DetailActions, AForwardThroughTheColleagueListEndsWhereItsOpenerWants) {
    // The first colleague serves twice: the name finds the row to press, and the id is what the
    // server must hold afterwards.
    const FakeUser colleague = server.withData([](FakeData& data) { return data.colleaguesOf(kMe).first(); });
    for (const bool fromSearch : {false, true}) {
        SCOPED_TRACE(fromSearch ? "from search" : "from the book");
        // The first round gives the customer to the colleague, so each round starts by handing it
        // back to the signed-in user.
        server.withData([](FakeData& data) { data.customerById(kCustomer)->salesId = kMe; });
        Closing opener;
        CustomerDetail* page = nullptr;
        View* overlay = nullptr;
        // The stack the page lives on: the main one from the book, the overlay's own from search.
        // The list is looked for there.
        NavigationController* pageStack = stack;
        if (fromSearch) {
            overlay = new View(window.bounds());
            overlay->setTag(Popover::kSearchOverlayTag);
            window.addOverlay(overlay);
            page = CustomerDetail::fromSearch(bookEntry(), &opener);
            auto* searchStack = new BaseNavigationController(page);
            searchStack->setParent(overlay);
            searchStack->view()->setFrame(overlay->bounds());
            overlay->addSubview(searchStack->view());
            searchStack->beginAppearanceTransition(true, false);
            searchStack->endAppearanceTransition();
            ASSERT_TRUE(settled(page));
            pageStack = searchStack;
        } else {
            page = open(CustomerDetail::fromCustomerBook(bookEntry(), &opener));
        }
        window.layoutIfNeeded();
        pressRow(page, QStringLiteral("转发客户"));
        auto* list = qobject_cast<SalesListController*>(pageStack->topViewController());
        ASSERT_NE(list, nullptr);
        // The colleagues come from the server. The index letters are filled only once they have
        // arrived, and before that there is no row to press.
        ASSERT_TRUE(waitFor([&] { return !list->firstLetterArray().isEmpty(); }));
        Clock::advance(1);
        window.layoutIfNeeded();
        ASSERT_TRUE(Ui::press(&window, colleague.name));
        // Choosing a colleague forwards nothing yet. It asks first, and the alert's second button,
        // index 1, confirms.
        ASSERT_EQ(alerts->shown.size(), 1);
        alerts->tap(0, 1);
        ASSERT_TRUE(waitFor([&] { return pageStack->topViewController() != list; }));
        // From search the page stays on its stack and calls its opener once. From the book it is
        // popped to the tabs and the opener hears nothing.
        if (fromSearch) {
            EXPECT_EQ(pageStack->topViewController(), page) << "the list returns to the page";
            EXPECT_EQ(opener.pops, 1) << "and the page closes the overlay";
        } else {
            EXPECT_EQ(stack->topViewController(), tabs);
            EXPECT_EQ(opener.pops, 0);
        }
        EXPECT_EQ(server.withData([](FakeData& data) { return data.customerById(kCustomer)->salesId; }),
                  colleague.id);
        // Without this the next round would find two alerts, and index 0 would be the old one.
        alerts->shown.clear();
        settle();
        // In the round from the book this is null, and deleting null does nothing.
        delete overlay;
    }
}

TEST_F(DetailActions, APendingCustomerIsNeitherForwardedNorDeleted) {
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    markPending();
    // Called directly, since the short menu of a pending customer has no rows for these two
    // actions.
    page->pressForward();
    page->pressDeleteCustomer();
    ASSERT_EQ(alerts->shown.size(), 2);
    for (const auto& shown : alerts->shown) {
        EXPECT_EQ(shown.alert.title, QStringLiteral("温馨提示"));
        EXPECT_EQ(shown.alert.message, QStringLiteral("尚有未处理的线索"));
        EXPECT_EQ(shown.alert.buttons, QStringList{"确定"});
    }
    alerts->tap(0, 0);
    EXPECT_EQ(stack->topViewController(), page);
    // The click is recorded even though the action is then refused. What must not happen is a
    // request to the server.
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_FWD")), 1);
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_DEL")), 1);
    EXPECT_TRUE(server.receivedRequests("removeclient").isEmpty());
}

TEST_F(DetailActions, OnlyAForwardFromSearchClosesThePageThroughItsOpener) {
    // Every page is made the same way and only its source is changed afterwards, so the source
    // alone accounts for the difference.
    for (const unsigned source :
         {CustomerDetailFromCustomerBook, CustomerDetailFromPendingLeads, CustomerDetailFromSearch}) {
        Closing opener;
        CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), &opener));
        page->setSource(source);
        // Choosing a colleague and a failed forward must leave the page open for all three
        // sources. For search the count stays 0 through both calls and becomes 1 with the success.
        page->selectedSales(1002, kCustomer, QStringLiteral("李雷"));
        page->forwardFailed(1002, kCustomer, QStringLiteral("李雷"));
        EXPECT_EQ(opener.pops, 0);
        page->forwardSuccess(1002, kCustomer, QStringLiteral("李雷"));
        EXPECT_EQ(opener.pops, source == CustomerDetailFromSearch ? 1 : 0) << source;
        stack->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DetailActions, CancellingTheDeleteChangesNothing) {
    Closing book;
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), &book));
    pressRow(page, QStringLiteral("删除客户"));
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.message, QStringLiteral("确定从我的客户列表中删除此客户吗？"));
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList({"取消", "确定"}));
    // Index 0 is 取消 and index 1 is 确定, in the order of the buttons checked above.
    alerts->tap(0, 0);
    // Two seconds are more than the half second before the page leaves and the second before the
    // outcome shows, so a removal started by mistake would be noticed.
    Clock::advance(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(book.pops, 0);
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDetailPage_DEL")), 1);
    EXPECT_EQ(recorded(QStringLiteral("Event_CustomerDetailPage_DELSucess")), 0);
    EXPECT_TRUE(server.receivedRequests("removeclient").isEmpty());
}

TEST_F(DetailActions, AConfirmedDeleteAlwaysEndsWithItsOutcome) {
    // The customer book was never opened here: nothing of it listens.
    const struct {
        const char* name;
        std::function<CustomerDetail*(Closing*)> make;
        int pops;
    } cases[] = {
        {"from the book", [](Closing* c) { return CustomerDetail::fromCustomerBook(bookEntry(), c); }, 1},
        {"from a lead no longer listed", [](Closing*) { return CustomerDetail::fromPendingLead(lead()); }, 0},
        {"from a reminder", [](Closing*) { return CustomerDetail::fromReminder(kCustomer); }, 0},
    };
    for (const auto& c : cases) {
        // Each round really removes the customer from the server's data, so the next one has to
        // put it back before opening the page.
        server.withData([](FakeData& data) {
            if (!data.customerById(kCustomer)) {
                addCustomer(data);
            }
        });
        // Keeps the count of removal requests at one for each round.
        server.clearReceivedRequests();
        Closing opener;
        // Only the book case hands the opener to its page. The other two ignore it, which is why
        // they expect no callback.
        CustomerDetail* page = open(c.make(&opener));
        pressRow(page, QStringLiteral("删除客户"));
        ASSERT_EQ(alerts->shown.size(), 1) << c.name;
        alerts->tap(0, 1);
        ASSERT_TRUE(prompt()) << c.name;
        EXPECT_EQ(prompt()->type, ZRPromptTypes::WaitingTextOnly);
        EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("删除中.."));
        EXPECT_EQ(stack->topViewController(), page) << c.name << ": the page waits half a second";

        // Taken before the half second passes, so this round's answer can't be counted in advance.
        // The rounds start from 0, 1 and 2.
        const qsizetype answers = removalAnswers();
        Clock::advance(0.5);
        EXPECT_EQ(stack->topViewController(), tabs) << c.name;
        EXPECT_EQ(opener.pops, c.pops) << c.name;
        // By now the page is gone, so the outcome has to appear without it.
        ASSERT_TRUE(removalAnswered(answers)) << c.name;
        ASSERT_TRUE(prompt()) << c.name;
        EXPECT_EQ(prompt()->type, ZRPromptTypes::OneLineOnlyEx) << c.name;
        EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("删除成功")) << c.name;
        const QList<FakeRequest> removals = server.receivedRequests("removeclient");
        ASSERT_EQ(removals.size(), 1) << c.name;
        EXPECT_EQ(removals[0].integerParam("cid"), kCustomer);
        EXPECT_FALSE(server.withData([](FakeData& data) { return data.customerById(kCustomer) != nullptr; }));
        alerts->shown.clear();
        settle();
    }
    // Events aren't cleared between rounds, so three cases with one success each add up to three.
    EXPECT_EQ(recorded(QStringLiteral("Event_CustomerDetailPage_DELSucess")), 3);
}

TEST_F(DetailActions, ARefusedDeleteShowsTheServersMessage) {
    // Set before the page opens, so the removal is answered with this refusal and its text.
    server.setFault("removeclient", FakeFault::refusal(1, QStringLiteral("客户不存在")));
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    pressRow(page, QStringLiteral("删除客户"));
    const qsizetype answers = removalAnswers();
    alerts->tap(0, 1);
    Clock::advance(0.5);
    ASSERT_TRUE(removalAnswered(answers));
    ASSERT_TRUE(prompt());
    // The prompt has the same type as after a successful delete. Only the text tells the two
    // outcomes apart.
    EXPECT_EQ(prompt()->type, ZRPromptTypes::OneLineOnlyEx);
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("客户不存在"));
}

TEST_F(DetailActions, LongPressesOpenTheEditorOncePerPressForOwnRecordsOnly) {
    // The customer's state is made different from the follow-up's own, so the check of the
    // editor's state below can tell which of the two was used. It has to be set before the page
    // loads.
    server.withData([](FakeData& data) { data.customerById(kCustomer)->traceState = 4; });
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
    const int screens = int(stack->viewControllers().size());

    TraceMessageView* colleagues = recordView<TraceMessageView, TraceDetailEntity>(page, kColleagueTraceId);
    ASSERT_NE(colleagues, nullptr);
    EXPECT_FALSE(colleagues->entity().canEdit);
    // The view of a record that can't be edited has no gesture at all, so even a hold well over a
    // second finds nothing to trigger.
    EXPECT_TRUE(colleagues->gestureRecognizers().isEmpty());
    hold(colleagues, 1.5);
    EXPECT_EQ(stack->viewControllers().size(), screens) << "a colleague's follow-up does nothing";

    TraceMessageView* own = recordView<TraceMessageView, TraceDetailEntity>(page, kOwnTraceId);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->entity().canEdit);
    // 0.9 seconds lies just under the limit of one second. The hold of 3 seconds passes it several
    // times over and must still push a single editor.
    hold(own, 0.9);
    EXPECT_EQ(stack->viewControllers().size(), screens) << "shorter than a second";
    hold(own, 3);
    EXPECT_EQ(stack->viewControllers().size(), screens + 1) << "once per press";
    auto* edit = top<AddNote>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->addNoteSource(), AddNote::FollowUpEdit);
    EXPECT_EQ(edit->delegate(), page);
    ASSERT_TRUE(edit->entity());
    EXPECT_EQ(edit->entity()->ID, kOwnTraceId);
    EXPECT_EQ(edit->data_name(), "林海");
    EXPECT_EQ(edit->data_alias(), "");
    EXPECT_EQ(edit->data_tracestate(), 1) << "the follow-up's own state, not the customer's 到店";
    EXPECT_EQ(edit->data_marklevel(), 3) << "the follow-up's own level";
    EXPECT_EQ(edit->customerBookEntity().cid, kCustomer);
    EXPECT_EQ(edit->data_sex(), 1);
    // The follow-up's state 1 is the first segment, index 0, so the state and the index are not
    // the same number.
    EXPECT_EQ(edit->stateSegment()->selectedSegmentIndex(), 0);
    // Editing a follow-up doesn't record this event. Editing a deal does, as the count of 1 at the
    // end shows.
    EXPECT_EQ(recorded(QStringLiteral("Hold_Record_Edit")), 0);
    // The editor is popped so that the page is on top again and its timeline can be held once
    // more.
    stack->popViewControllerAnimated(false);

    DealSuccessView* deal = recordView<DealSuccessView, DealEntity>(page, kOwnDealId);
    ASSERT_NE(deal, nullptr);
    hold(deal, 1.2);
    auto* dealEdit = top<AddNote>();
    ASSERT_NE(dealEdit, nullptr);
    EXPECT_EQ(dealEdit->addNoteSource(), AddNote::DealEdit);
    EXPECT_EQ(dealEdit->data_name(), "林海");
    EXPECT_EQ(dealEdit->dealID(), kOwnDealId);
    EXPECT_EQ(dealEdit->delegate(), page);
    EXPECT_EQ(recorded(QStringLiteral("Hold_Record_Edit")), 1);
}

TEST_F(DetailActions, BackLeavesThePageAndTellsItsOpener) {
    Closing book;
    CustomerDetail* page = open(CustomerDetail::fromCustomerBook(bookEntry(), &book));
    // The button is the custom view of the bar item, so the tap goes to that view and not to the
    // item.
    auto* back = qobject_cast<Button*>(page->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_NE(back, nullptr);
    Finger::tap(back);
    EXPECT_EQ(stack->topViewController(), tabs);
    // Going back does both things: the page leaves the stack and its opener is called, exactly
    // once.
    EXPECT_EQ(book.pops, 1);
}

} // namespace
