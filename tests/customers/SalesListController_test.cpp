#include "customers/CustomerNotifications.h"
#include "customers/SalesListController.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableIndexBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "app/TitledScreen.h"
#include "app/WindowAlertPresenter.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "support/FakeServerFixture.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kListPath = "getlist";
const char* const kForwardPath = "forwardclient";

// What the opener hears, in order.
class RecordingOpener : public QObject, public SalesListProtocol {
public:
    void selectedSales(qint64 sid, qint64 cid, const QString& name) override {
        heard("selected", sid, cid, name);
    }
    void forwardSuccess(qint64 sid, qint64 cid, const QString& name) override {
        heard("success", sid, cid, name);
    }
    void forwardFailed(qint64 sid, qint64 cid, const QString& name) override {
        heard("failed", sid, cid, name);
    }

    QStringList calls;

private:
    void heard(const char* what, qint64 sid, qint64 cid, const QString& name) {
        calls.append(QStringLiteral("%1 %2 %3 %4").arg(what).arg(sid).arg(cid).arg(name));
    }
};

// The signed-in demo salesperson's window: a stack whose root stands for the tabs, and the
// window's own alerts.
class SalesList : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        signInThroughServer();
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        AlertPresenter::setCurrent(std::make_shared<WindowAlertPresenter>());
        window = std::make_unique<Window>();
        tabs = new TitledScreen(QStringLiteral("tabs"));
        stack = new BaseNavigationController(tabs);
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    void TearDown() override {
        window.reset();
        AlertPresenter::setCurrent(nullptr);
        // The answer of a forward stays up for 3 s; the next test starts without it.
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    }

    // The server lists these colleagues (name and sex), page 1 of `pageCount`.
    void serveColleagues(const QList<std::pair<QString, int>>& colleagues, int pageCount = 1) {
        QJsonArray rows;
        qint64 sid = 9000;
        for (const auto& [name, sex] : colleagues) {
            rows.append(QJsonObject{{"sid", ++sid}, {"sname", name}, {"sex", sex}});
        }
        server.addEndpoint(
            kListPath,
            [rows, pageCount](const FakeRequest&, FakeData&) {
                return FakeReply::ok(QJsonObject{
                    {"rowcount", rows.size()}, {"pagecount", pageCount}, {"pageindex", 1}, {"list", rows}});
            },
            FakeServer::Access::Session);
    }

    qint64 demoId() { return *UserInfo::User()->userId; }
    qint64 demoCustomer() {
        const qint64 demo = demoId();
        return server.withData([&](FakeData& data) {
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == demo)
                    return customer.id;
            }
            return qint64(0);
        });
    }
    FakeUser firstColleague() {
        const qint64 demo = demoId();
        return server.withData([&](FakeData& data) { return data.colleaguesOf(demo).first(); });
    }

    // Pushes `list` and waits until its colleagues show.
    void open(SalesListController* list, ViewController* under = nullptr) {
        if (under) {
            stack->pushViewController(under, false);
        }
        list->setDelegate(&opener);
        stack->pushViewController(list, false);
        window->layoutIfNeeded();
        ASSERT_TRUE(waitFor(
            [&] { return !list->tableView()->isRefreshing() && !list->firstLetterArray().isEmpty(); }));
        window->layoutIfNeeded();
    }

    // Taps the row of `name` and answers the confirmation with `answer`.
    void forwardTo(const QString& name, const QString& answer) {
        ASSERT_TRUE(Ui::press(window.get(), name));
        ASSERT_TRUE(
            waitFor([&] { return Ui::shows(window.get(), QStringLiteral("确定将客户转发给%1").arg(name)); }));
        ASSERT_TRUE(Ui::press(window.get(), answer));
    }

    static std::optional<ZRPromptEntity> prompt() { return ZRPrompt::shareInstance().currentPromptInfo(); }

    std::unique_ptr<Window> window;
    TitledScreen* tabs = nullptr;
    BaseNavigationController* stack = nullptr;
    RecordingOpener opener;
};

TEST_F(SalesList, ColleaguesComeInLetterSectionsWithTheirHeadsByTheIndexBar) {
    serveColleagues({{QStringLiteral("张伟"), 1},
                     {QStringLiteral("李娜"), 2},
                     {QStringLiteral("王芳"), 0},
                     {QStringLiteral("王五"), 1},
                     {QStringLiteral("Wendy"), 2}});
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(list);
    EXPECT_EQ(list->firstLetterArray(), QStringList({"L", "W", "Z"}));
    EXPECT_EQ(server.lastRequest(kListPath)->param("pagesize"), "1000");
    EXPECT_EQ(server.lastRequest(kListPath)->param("pageindex"), "1");
    EXPECT_EQ(server.lastRequest(kListPath)->param("scope"), "0");
    EXPECT_TRUE(Ui::shows(window.get(), QStringLiteral("我的同事")));

    TableView* table = list->tableView();
    // Section W: "Wendy" (capital W) sorts before "wangfang" and "wangwu" by character code.
    const QStringList expected{"Wendy", "王芳", "王五"};
    for (int row = 0; row < 3; ++row) {
        TableViewCell* cell = table->cellForRowAtIndexPath({1, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(table->rectForRowAtIndexPath({1, row}).height(), 55);
        EXPECT_TRUE(Ui::findByText(cell, expected.at(row))) << row;
    }
    const auto headOf = [&](int section, int row) {
        return table->cellForRowAtIndexPath({section, row})->contentView()->findChild<ImageView*>();
    };
    EXPECT_TRUE(headOf(1, 1)->image().isNull()) << "sex 0 shows no head picture";
    EXPECT_FALSE(headOf(1, 0)->image().isNull());
    EXPECT_FALSE(headOf(0, 0)->image().isNull());

    TableIndexBar* bar = list->indexBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->superview(), window.get()) << "the index bar lies on the key window";
    EXPECT_EQ(bar->titles(), list->firstLetterArray());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    EXPECT_FALSE(ScreenShots::save(window.get(), QStringLiteral("colleague_list")).isEmpty());
}

TEST_F(SalesList, TouchingALetterLeadsToItsSectionAndShowsItLargeUntilLetGo) {
    QList<std::pair<QString, int>> many;
    for (const QString& surname : {QStringLiteral("李"), QStringLiteral("王"), QStringLiteral("张")}) {
        for (int i = 0; i < 6; ++i) {
            many.append({surname + QString(QChar(0x4E00 + i * 7)), 1});
        }
    }
    serveColleagues(many);
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(list);
    TableIndexBar* bar = list->indexBar();
    const double lineTop = bar->frame().center().y() - 8; // the middle title, "W"
    const QPointF onW(bar->frame().center().x(), lineTop + 4);
    ASSERT_EQ(bar->titleIndexAt(onW.y() - bar->frame().y()), 1);

    Finger::press(window.get(), onW);
    EXPECT_EQ(list->tableView()->contentOffset().y(), list->tableView()->rectForSection(1).y())
        << "section W at the top, its first row right under its header";
    const QPointer<Label> letter = list->centerIndexLabel();
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->text(), "W");
    EXPECT_EQ(letter->frame(), QRectF(130, 214, 60, 60));
    EXPECT_EQ(letter->superview(), list->view());
    EXPECT_FALSE(ScreenShots::save(window.get(), QStringLiteral("colleague_list_index")).isEmpty());
    Finger::release(window.get(), onW);
    EXPECT_EQ(list->centerIndexLabel(), nullptr);
    EXPECT_TRUE(!letter || !letter->superview()) << "faded out and taken away";
}

TEST_F(SalesList, TheIndexBarLeavesTheWindowWhenTheListGoesHoweverItGoes) {
    serveColleagues({{QStringLiteral("张伟"), 1}});
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(list);
    QPointer<TableIndexBar> bar = list->indexBar();
    ASSERT_EQ(bar->superview(), window.get());

    stack->pushViewController(new TitledScreen(QStringLiteral("over")), false);
    EXPECT_NE(bar->superview(), window.get()) << "covered by another screen";
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(bar->superview(), window.get()) << "back on top";

    stack->popViewControllerAnimated(false);
    EXPECT_TRUE(!bar || bar->superview() != window.get()) << "popped";

    auto* again = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(again);
    bar = again->indexBar();
    ASSERT_EQ(bar->superview(), window.get());
    window.reset(); // the window and everything on it goes without the list disappearing first
    EXPECT_TRUE(bar.isNull());
}

TEST_F(SalesList, ConfirmingWithNoDoesNothing) {
    const FakeUser colleague = firstColleague();
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(list);
    forwardTo(colleague.name, QStringLiteral("否"));
    EXPECT_FALSE(list->isForwarding());
    EXPECT_FALSE(prompt().has_value());
    EXPECT_TRUE(opener.calls.isEmpty());
    EXPECT_EQ(stack->topViewController(), list);
    EXPECT_TRUE(server.receivedRequests(kForwardPath).isEmpty());
}

struct CloseCase {
    SalesListController::Source source;
    qint64 detailSource;
    bool backToDetail; // else back to the tabs
};

void PrintTo(const CloseCase& value, std::ostream* out) {
    *out << (value.source == SalesListController::FromCustomerBook ? "from the book" : "from a detail page of source ")
         << (value.source == SalesListController::FromCustomerBook ? "" : std::to_string(value.detailSource));
}

class SalesListForward : public SalesList, public testing::WithParamInterface<CloseCase> {};

TEST_P(SalesListForward, YesForwardsUnderAWaitThenClosesShowsTheAnswerAndTellsTheBook) {
    const FakeUser colleague = firstColleague();
    const qint64 cid = demoCustomer();
    const bool fromDetail = GetParam().source == SalesListController::FromCustomerDetail;
    // The page the list was opened from, under it on the stack, which then owns it.
    auto* detail = fromDetail ? new TitledScreen(QStringLiteral("detail")) : nullptr;
    auto* list = fromDetail ? SalesListController::forCustomerDetail(cid, GetParam().detailSource, nullptr)
                            : SalesListController::forCustomerBook(cid, 2, nullptr);
    open(list, detail);
    QList<QVariant> forwarded;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(
        &listener, kCustomerForwardSuccessNotification,
        [&](const Notification& note) { forwarded.append(note.object); });

    server.setFault(kForwardPath, FakeFault::hold().only(1));
    forwardTo(colleague.name, QStringLiteral("是"));
    ASSERT_TRUE(prompt().has_value()) << "the wait shows at once";
    EXPECT_EQ(prompt()->type, ZRPromptTypes::WaitingTextOnly);
    EXPECT_EQ(prompt()->subInfo.toString(), "转发中..");
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kForwardPath) == 1; }));
    const FakeRequest sent = *server.lastRequest(kForwardPath);
    EXPECT_EQ(sent.integerParam("did"), *UserInfo::User()->companyID);
    EXPECT_EQ(sent.integerParam("sid"), demoId());
    EXPECT_EQ(sent.integerParam("tosid"), colleague.id);
    EXPECT_EQ(sent.integerParam("cid"), cid);
    EXPECT_EQ(
        opener.calls,
        QStringList{QStringLiteral("selected %1 %2 %3").arg(colleague.id).arg(cid).arg(colleague.name)});

    server.releaseHeld(kForwardPath);
    ASSERT_TRUE(waitFor([&] { return !forwarded.isEmpty(); }));
    EXPECT_EQ(forwarded, QList<QVariant>{cid});
    EXPECT_EQ(opener.calls.last(),
              QStringLiteral("success %1 %2 %3").arg(colleague.id).arg(cid).arg(colleague.name));
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->type, ZRPromptTypes::OneLineOnlyEx);
    EXPECT_EQ(prompt()->showForTime, 3);
    EXPECT_EQ(prompt()->subInfo.toString(), "转发成功");
    EXPECT_TRUE(waitFor([&] { return stack->topViewController() != list; }));
    EXPECT_EQ(stack->topViewController(),
              GetParam().backToDetail ? static_cast<ViewController*>(detail) : tabs);
    EXPECT_EQ(server.withData([&](FakeData& data) { return data.customerById(cid)->salesId; }), colleague.id);
}

INSTANTIATE_TEST_SUITE_P(Openers, SalesListForward,
                         testing::Values(CloseCase{SalesListController::FromCustomerDetail, 1, true},
                                         CloseCase{SalesListController::FromCustomerDetail, 3, false},
                                         CloseCase{SalesListController::FromCustomerBook, 0, false}));

TEST_F(SalesList, AFailedForwardShowsItsMessageAndTheListStays) {
    const FakeUser colleague = firstColleague();
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 1, nullptr);
    open(list);
    server.setFault(kForwardPath, FakeFault::refusal(5, QStringLiteral("该客户暂不能转发")));
    forwardTo(colleague.name, QStringLiteral("是"));
    ASSERT_TRUE(waitFor([&] { return opener.calls.size() == 2; }));
    EXPECT_TRUE(opener.calls.last().startsWith("failed"));
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->type, ZRPromptTypes::OneLineOnlyEx);
    EXPECT_EQ(prompt()->subInfo.toString(), "该客户暂不能转发");
    EXPECT_EQ(stack->topViewController(), list);
    EXPECT_FALSE(list->isForwarding());
}

TEST_F(SalesList, ASecondConfirmationWhileAForwardRunsSendsNothing) {
    const FakeUser colleague = firstColleague();
    const auto alerts = RecordingAlertPresenter::install();
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    open(list);
    ASSERT_TRUE(Ui::press(window.get(), colleague.name));
    ASSERT_TRUE(Ui::press(window.get(), colleague.name));
    ASSERT_EQ(alerts->shown.size(), 2);
    server.setFault(kForwardPath, FakeFault::hold().only(1));
    alerts->tap(0, 1);
    alerts->tap(1, 1);
    EXPECT_EQ(opener.calls.size(), 1) << "one request sent";
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kForwardPath) == 1; }));
    server.releaseHeld(kForwardPath);
    ASSERT_TRUE(waitFor([&] { return opener.calls.size() == 2; }));
    EXPECT_EQ(server.receivedRequests(kForwardPath).size(), 1);
}

TEST_F(SalesList, ASecondPageIsAnnouncedButNeverAskedFor) {
    QList<std::pair<QString, int>> many;
    for (int i = 0; i < 20; ++i) {
        many.append({QStringLiteral("同事%1").arg(i, 2, 10, QLatin1Char('0')), 1});
    }
    serveColleagues(many, 2);
    Clock::setTimersDriven(true);
    auto* list = SalesListController::forCustomerBook(demoCustomer(), 0, nullptr);
    list->setDelegate(&opener);
    stack->pushViewController(list, false);
    ASSERT_TRUE(waitFor([&] { return !list->firstLetterArray().isEmpty(); }));
    Clock::advance(0.1);
    ASSERT_TRUE(waitFor([&] { return !list->tableView()->isRefreshing(); }));
    PullTableView* table = list->tableView();
    EXPECT_TRUE(table->isLoadMoreEnabled());

    window->layoutIfNeeded();
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
    Finger::press(window.get(), QPointF(160, 300));
    Finger::moveTo(window.get(), QPointF(160, 290));
    Finger::moveTo(window.get(), QPointF(160, 230));
    Finger::release(window.get(), QPointF(160, 230));
    ASSERT_TRUE(table->loadMoreSpinner()->isAnimating());
    Clock::advance(1.9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(table->loadMoreSpinner()->isAnimating());
    Clock::advance(0.1);
    EXPECT_TRUE(waitFor([&] { return !table->loadMoreSpinner()->isAnimating(); }));
    EXPECT_EQ(list->maxPageIndex(), 1);
    const QList<FakeRequest> asked = server.receivedRequests(kListPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().param("pageindex"), "1");
}

} // namespace
