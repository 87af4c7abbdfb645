/*
 * Drives the purchase-code form, embedded in a host screen, against the fake server: its input
 * rules, its two requests, the choice of store and the events it sends. A test opens the form,
 * types into a cell's field and taps its button; then it looks at the prompt, the recorded request
 * and what the host was told. The store preset arrives from the server after opening, so tests
 * whose request must carry a store wait for its id first. Time is moved by hand through Clock,
 * which makes the delays of the buttons and prompts exact.
 */
#include "DealScreensFixture.h"
#include "account/AccountNotifications.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "deals/CameStoreViewController.h"
#include "deals/DianPuListController.h"
#include "deals/TDController.h"
#include "deals/TextTableViewCell.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "fakeserver/FakeSalesHistory.h"
#include "kit/base/BaseNavigationController.h"
#include "kit/base/CommonControl.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using FieldEdits::deleting;
using FieldEdits::pasting;
using FieldEdits::typing;

// The fake server's two stores in the order it lists them. The tests below see them with the ids
// 88 and 89.
const QString kFirstStore = QStringLiteral("星河汽车销售服务有限公司");
const QString kSecondStore = QStringLiteral("东岳汽车贸易有限公司");

// A screen embedding the form as the follow-up editor does; it writes down what the form tells
// it, with the prompt showing at that moment.
class RecordingHost : public ViewController, public CameStoreDelegate {
public:
    // The source is kept until viewDidLoad, where the form is made.
    explicit RecordingHost(CameStoreSource source) : source_(source) {}

    void checkCodeOfBuyingCarsSuccess() override { heard << QStringLiteral("success"); }
    void checkCodeOfBuyingCarsFail() override {
        // Looks at the prompt during the call itself. That is how a test can tell whether the host
        // hears of a failure before or after the user sees it.
        const std::optional<ZRPromptEntity> prompt = ZRPrompt::shareInstance().currentPromptInfo();
        // No prompt gives empty quotes, so an entry also shows that nothing was up yet.
        heard << QStringLiteral("fail with prompt '%1'").arg(prompt ? prompt->subInfo.toString() : QString());
    }

    // Null until the host's view has loaded.
    CameStoreViewController* form = nullptr;
    QStringList heard;

protected:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(Qt::white);
        navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("验证购车码")));
        // Delegate and source are set before the form's table joins the view, so they are in place
        // by the time its rows are shown. The host embeds the table alone and keeps its own title
        // bar.
        form = new CameStoreViewController(QSizeF(320, 360), this);
        form->setDelegate(this);
        form->setSource(source_);
        view()->addSubview(form->customTableView());
        form->customTableView()->setFrame(QRectF(0, 5, view()->bounds().width(), 350));
    }

private:
    CameStoreSource source_;
};

class CodeForm : public DealScreensFixture {
protected:
    void open(CameStoreSource source = CameStoreSources::CameStoreSourceCustomerDetail) {
        host = new RecordingHost(source);
        stack = new BaseNavigationController(host);
        show(stack);
        // Read after show(), because the host makes the form when its view loads and the pointer
        // is null before that.
        form = host->form;
    }

    // Opens the form and waits for its first store.
    void openWithStore() {
        open();
        // The id is 0 until the list has arrived and its first store has been preset. Tests with a
        // failing or empty list use open() instead, since this wait would not end for them.
        ASSERT_TRUE(waitFor([this] { return form->dianpuID() != 0; }));
    }

    // These helpers ask the form for its cell each time and keep no pointer, so they also hold
    // after the table has been reloaded.
    TextField* codeField() const { return form->vcell()->txfCode(); }
    TextField* phoneField() const { return form->qcell()->txfPhoneNum(); }
    Button* verifyButton() const { return form->vcell()->btnVerification(); }
    Button* sendButton() const { return form->qcell()->btnQuery(); }
    QString storeText() const { return form->dealerChooseCell()->txfContent()->text(); }
    void tapStoreRow() { Finger::tap(form->dealerChooseCell()); }

    qsizetype verifyRequests() const { return server.receivedRequests("verifyclientcodecps").size(); }
    qsizetype resendRequests() const { return server.receivedRequests("resendclientcodecps").size(); }

    // Adds the code to what the field already holds and taps at once; the answer has to be waited
    // for by the caller.
    void verify(const QString& code) {
        Ui::typeInto(codeField(), code);
        Finger::tap(verifyButton());
    }

    RecordingHost* host = nullptr;
    BaseNavigationController* stack = nullptr;
    CameStoreViewController* form = nullptr;
};

// One edit of one field: the text before, the edit, and the text that must be there after it. The
// tag says which of the two fields is meant.
struct InputCase {
    const char* what;
    int tag;
    const char* before;
    std::function<void(TextField*)> edit;
    const char* after;
};

// GoogleTest finds this by the argument's type and prints the sentence for a failed case. Without
// it the struct would be printed as bytes.
void PrintTo(const InputCase& input, std::ostream* out) {
    *out << input.what;
}

class InputRules : public CodeForm, public testing::WithParamInterface<InputCase> {};

} // namespace

TEST_P(InputRules, EachFieldTakesWhatItsRuleAllows) {
    open();
    const InputCase& input = GetParam();
    // Tag 1 stands for the code field in the cases below, and 2 falls through to the phone field.
    TextField* field = input.tag == CameStoreViewController::kCodeTag ? codeField() : phoneField();
    // Sets the starting text directly, so the rules are exercised by the edit alone.
    field->setText(QString::fromUtf8(input.before));
    Finger::tap(field);
    // The tap may have put the caret in the middle of the text. Typing and pasting belong at the
    // end, and passing false leaves nothing selected that the edit would replace.
    field->editor()->end(false);
    input.edit(field);
    EXPECT_EQ(field->text(), QString::fromUtf8(input.after));
}

// The two fields differ on a paste. The code takes one character at a time, so even two letters
// into an empty field are refused. The phone takes a whole paste while it has fewer than 11
// characters, so 10 and 3 give 13, and takes nothing more once it has 11.
INSTANTIATE_TEST_SUITE_P(
    Edits, InputRules,
    testing::Values(
        InputCase{"an 11th character of the code is refused", 1, "AB12CD34EF", typing("G"), "AB12CD34EF"},
        InputCase{"two letters pasted into an empty code are refused", 1, "", pasting("AB"), ""},
        InputCase{"a deletion at 10 characters works", 1, "AB12CD34EF", deleting, "AB12CD34E"},
        InputCase{"letters keep their case, one at a time", 1, "", typing("aB3"), "aB3"},
        InputCase{"no other character goes into the code", 1, "AB", typing("-_ ."), "AB"},
        InputCase{"a phone paste at 10 characters goes in whole", 2, "1380013800", pasting("999"),
                  "1380013800999"},
        InputCase{"a phone paste into a full phone is refused", 2, "13800138000", pasting("9"),
                  "13800138000"},
        InputCase{"typing stops at 11 phone characters", 2, "13800138000", typing("1"), "13800138000"}));

TEST_F(CodeForm, APastedPhoneNotStartingWithOneIsRefusedByTheCheck) {
    open();
    // Ten characters are typed and the eleventh is pasted. The number then has the right length,
    // so its first digit is what the check refuses.
    Ui::typeInto(phoneField(), QStringLiteral("2391234567"));
    pasting("8")(phoneField());
    ASSERT_EQ(phoneField()->text(), QStringLiteral("23912345678"));
    Finger::tap(sendButton());
    EXPECT_EQ(promptText(), QStringLiteral("手机号码错误"));
    EXPECT_EQ(resendRequests(), 0);
}

// A cut paste would make a number that looks right; whole, the check shows the fault.
TEST_F(CodeForm, APhonePastedPastElevenGoesInWholeAndIsRefusedByTheCheck) {
    open();
    Ui::typeInto(phoneField(), QStringLiteral("138"));
    // 3 characters and 11 pasted ones give 14. Cut at 11 they would read 13800138000, which starts
    // with 1 and has the right length.
    pasting("00138000123")(phoneField());
    ASSERT_EQ(phoneField()->text(), QStringLiteral("13800138000123"));
    Finger::tap(sendButton());
    EXPECT_EQ(promptText(), QStringLiteral("手机号码错误"));
    EXPECT_EQ(resendRequests(), 0);
}

TEST_F(CodeForm, ACodeOfNineCharactersIsRefusedAndItsButtonComesBackAfterThreeSeconds) {
    openWithStore();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_code_form_empty")).isEmpty());
    verify(QStringLiteral("ZX3K9P2M7"));
    EXPECT_EQ(promptText(), QStringLiteral("请输入10位客户识别码"));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_code_form_error")).isEmpty());
    // The button is off at once, also for an error found without asking the server, and comes back
    // at exactly three seconds: 2.9 is too early and 0.1 more is enough.
    EXPECT_FALSE(verifyButton()->isEnabled());
    Clock::advance(2.9);
    EXPECT_FALSE(verifyButton()->isEnabled());
    Clock::advance(0.1);
    EXPECT_TRUE(verifyButton()->isEnabled());
    EXPECT_EQ(verifyRequests(), 0);
    EXPECT_TRUE(host->heard.isEmpty()) << "an input error is not the host's business";
}

TEST_F(CodeForm, AnAcceptedCodeIsSentAsTypedWithTheStoreAndEmptiesTheField) {
    openWithStore();
    int posted = 0;
    QObject observer;
    // A success is reported in two ways, by the delegate and by this notification, and each has to
    // come once.
    NotificationCenter::defaultCenter().addObserver(&observer, kCodeVertifySuccessNotification,
                                                    [&posted](const Notification&) { ++posted; });
    verify(FakeSalesHistory::kDemoPurchaseCode);
    ASSERT_TRUE(waitFor([this] { return !host->heard.isEmpty(); }));

    const std::optional<FakeRequest> sent = server.lastRequest("verifyclientcodecps");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("sid"), QStringLiteral("1001"));
    EXPECT_EQ(sent->param("code"), FakeSalesHistory::kDemoPurchaseCode);
    EXPECT_EQ(sent->param("dealerid"), QStringLiteral("88"));
    EXPECT_EQ(promptText(), QStringLiteral("验证成功"));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_code_form_success")).isEmpty());
    // The accepted code is removed from the field, whereas a refused one stays to be corrected.
    EXPECT_TRUE(codeField()->text().isEmpty());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(host->heard, QStringList{"success"});
    // Passing the three seconds brings the button back and must not tell the host a second time.
    Clock::advance(3);
    EXPECT_TRUE(verifyButton()->isEnabled());
    EXPECT_EQ(host->heard, QStringList{"success"}) << "told once";
}

TEST_F(CodeForm, ARefusedCodeTellsTheHostBeforeThePromptAndStays) {
    openWithStore();
    verify(QStringLiteral("AAAAAAAAAA"));
    ASSERT_TRUE(waitFor([this] { return !host->heard.isEmpty(); }));
    // The empty quotes show the order: the host is told first, while no prompt is up, and the
    // refusal text comes after.
    EXPECT_EQ(host->heard, QStringList{"fail with prompt ''"});
    EXPECT_EQ(promptText(), QStringLiteral("客户识别码错误"));
    EXPECT_EQ(codeField()->text(), QStringLiteral("AAAAAAAAAA"));
}

TEST_F(CodeForm, WithoutAStoreTheCheckCarriesDealerZero) {
    // Set before opening, because the form asks for its stores when it is shown.
    server.setFault("getdealerslist", FakeFault::status(500));
    open();
    // The store request must have been made before the code is sent, so the 0 below follows from
    // its failure.
    ASSERT_TRUE(waitFor([this] { return server.receivedRequests("getdealerslist").size() == 1; }));
    verify(FakeSalesHistory::kDemoPurchaseCode);
    ASSERT_TRUE(waitFor([this] { return verifyRequests() == 1; }));
    // A form without a store still sends the code. It is not stopped by an input error but carries
    // 0 for the store.
    EXPECT_EQ(server.lastRequest("verifyclientcodecps")->param("dealerid"), QStringLiteral("0"));
    EXPECT_TRUE(storeText().isEmpty()) << "a failed store list shows nothing";
}

TEST_F(CodeForm, ASecondTapWithinThreeSecondsOfTheAnswerDoesNothing) {
    openWithStore();
    verify(QStringLiteral("AAAAAAAAAA"));
    ASSERT_TRUE(waitFor([this] { return !host->heard.isEmpty(); }));
    // The refused code is still in the field, so these taps would send it again if the button took
    // them.
    Finger::tap(verifyButton());
    Clock::advance(2.9);
    Finger::tap(verifyButton());
    EXPECT_EQ(verifyRequests(), 1);
    Clock::advance(0.1);
    // At three seconds after the answer the same tap counts, and the second request goes out
    // without anything typed.
    Finger::tap(verifyButton());
    ASSERT_TRUE(waitFor([this] { return host->heard.size() == 2; }));
    EXPECT_EQ(verifyRequests(), 2);
}

TEST_F(CodeForm, AResendChecksThePhoneFirst) {
    open();
    // An empty number has its own message. The other two share one: the first has 11 digits but
    // starts with 2, the second starts with 1 but has 10 digits.
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("手机号码不能为空")},
        {QStringLiteral("23912345678"), QStringLiteral("手机号码错误")},
        {QStringLiteral("1391234567"), QStringLiteral("手机号码错误")},
    };
    for (const auto& [phone, message] : cases) {
        clearPrompts();
        // Typing adds to the field, so the number of the previous case has to go first.
        Ui::clear(phoneField());
        Ui::typeInto(phoneField(), phone);
        Finger::tap(sendButton());
        EXPECT_EQ(promptText(), message) << phone.toStdString();
        // The tap turned the button off even for an input error. The next case could not use it
        // before the three seconds are over.
        Clock::advance(3);
        EXPECT_TRUE(sendButton()->isEnabled());
    }
    EXPECT_EQ(resendRequests(), 0);
}

TEST_F(CodeForm, ASuccessfulResendEmptiesThePhoneAndLeavesTheHostAlone) {
    open();
    Ui::typeInto(phoneField(), FakeSalesHistory::kDemoBuyerPhone);
    Finger::tap(sendButton());
    // The text goes on after these words, so its start is compared and not the whole.
    ASSERT_TRUE(waitFor([] { return promptText().startsWith(QStringLiteral("客户识别码已发送至")); }));
    const std::optional<FakeRequest> sent = server.lastRequest("resendclientcodecps");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("phone"), FakeSalesHistory::kDemoBuyerPhone);
    EXPECT_EQ(sent->param("sid"), QStringLiteral("1001"));
    EXPECT_TRUE(phoneField()->text().isEmpty());
    // The answer does not bring the button back; the three seconds do, as for the other button.
    EXPECT_FALSE(sendButton()->isEnabled());
    Clock::advance(3);
    EXPECT_TRUE(sendButton()->isEnabled());
    // The host is concerned with checked codes; sending one again is between the form and the
    // user.
    EXPECT_TRUE(host->heard.isEmpty());
}

TEST_F(CodeForm, TheFirstStoreIsPresetAndAnEmptyListLeavesThePlaceholder) {
    openWithStore();
    EXPECT_EQ(storeText(), kFirstStore);
    EXPECT_EQ(form->dianpuName(), kFirstStore);
    EXPECT_EQ(form->dianpuID(), 88);

    // From here on the list is empty. Reloading the table asks for the stores again, because the
    // present one was preset and not chosen.
    server.addEndpoint(
        "getdealerslist", [](const FakeRequest&, FakeData&) { return FakeReply::list({}); },
        FakeServer::Access::Session);
    form->customTableView()->reloadData();
    window.layoutIfNeeded();
    // The id goes from 88 back to 0. Waiting for that shows that the new answer has been handled
    // before the texts are checked.
    ASSERT_TRUE(waitFor([this] { return form->dianpuID() == 0; }))
        << "a store nobody picked follows the list";
    EXPECT_TRUE(storeText().isEmpty());
    EXPECT_TRUE(form->dianpuName().isEmpty());
    EXPECT_EQ(form->dealerChooseCell()->txfContent()->placeholder(), QStringLiteral("选择店铺"));
}

// A line editor would show a long name scrolled or cut through a character; the row shows it
// on one label, which ends a text too long for it with "…".
TEST_F(CodeForm, ALongStoreNameShowsWholeUpToAnEllipsis) {
    openWithStore();
    const QString longName = QStringLiteral("星河汽车销售服务有限公司北京朝阳区东三环旗舰店");
    // Sets the store the way the picker does, so the long name need not be in the server's list.
    form->dianpuSelectedName(longName, 90);
    window.layoutIfNeeded();
    TextTableViewCell* row = form->dealerChooseCell();
    Label* shown = row->lbValue();
    EXPECT_TRUE(shown->isVisibleTo(&window));
    EXPECT_FALSE(row->txfContent()->isVisibleTo(&window)) << "the editor does not draw it";
    EXPECT_EQ(shown->text(), longName);
    EXPECT_EQ(shown->numberOfLines(), 1);
    // Makes sure that the name really is too long for the label. Otherwise the test would pass
    // without reaching the ellipsis.
    EXPECT_GT(QFontMetricsF(shown->font()).horizontalAdvance(longName), shown->bounds().width())
        << "the name is longer than the row";
    EXPECT_EQ(storeText(), longName) << "the field still holds the whole name";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_code_form_long_store")).isEmpty());

    // An empty name switches the row back to its field, because the placeholder belongs to the
    // field and not to the label.
    form->dianpuSelectedName(QString(), 0);
    EXPECT_FALSE(shown->isVisibleTo(&window));
    EXPECT_TRUE(row->txfContent()->isVisibleTo(&window)) << "an empty row shows its placeholder";
}

TEST_F(CodeForm, AFormMadeBeforeSignInAsksForTheStoresOnceSomeoneSignsIn) {
    UserInfo::setUser(std::nullopt);
    // Forgets requests made before this point, so the check for an empty list concerns this form
    // alone.
    server.clearReceivedRequests();
    open();
    // Gives a queued request the chance to go out, so that finding none means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.receivedRequests("getdealerslist").isEmpty()) << "nobody to ask for";

    signInThroughServer();
    // The form waits for this notification. It is posted after the sign-in, so there is a user to
    // ask for by the time the form hears it.
    NotificationCenter::defaultCenter().post(kLoginNotification);
    ASSERT_TRUE(waitFor([this] { return form->dianpuID() == 88; }));
    EXPECT_EQ(storeText(), kFirstStore);
}

TEST_F(CodeForm, ThePickerLoadsTheStoresAndTheChosenOneStaysWhenTheRowIsBuiltAgain) {
    openWithStore();
    // Holds the next store request, which is the picker's. It is set after the preset has arrived,
    // so the form's own request is not the one held.
    server.setFault("getdealerslist", FakeFault::hold().only(1));
    tapStoreRow();
    auto* picker = qobject_cast<DianPuListController*>(stack->topViewController());
    ASSERT_NE(picker, nullptr);
    // While the answer is held, the loading prompt stays up long enough to be checked.
    ASSERT_TRUE(waitFor([this] { return server.heldCount("getdealerslist") == 1; }));
    EXPECT_EQ(promptText(), QStringLiteral("加载中..."));
    server.releaseHeld("getdealerslist");
    ASSERT_TRUE(waitFor([picker] { return picker->datalist().size() == 2; }));
    EXPECT_TRUE(promptText().isEmpty());
    window.layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_store_picker")).isEmpty());

    ASSERT_TRUE(Ui::press(&window, kSecondStore));
    // Choosing a store closes the picker, and the host is on top again.
    ASSERT_TRUE(waitFor([this] { return stack->topViewController() == host; }));
    EXPECT_EQ(storeText(), kSecondStore);
    EXPECT_EQ(form->dianpuID(), 89);

    Ui::typeInto(codeField(), QStringLiteral("ABC"));
    Ui::typeInto(phoneField(), QStringLiteral("139"));
    // The number so far is kept and compared after the reload, so the check does not depend on how
    // many requests came before.
    const qsizetype storeRequests = server.receivedRequests("getdealerslist").size();
    // Builds the rows again, which could lose what they show or preset the first store over the
    // chosen one.
    form->customTableView()->reloadData();
    window.layoutIfNeeded();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.receivedRequests("getdealerslist").size(), storeRequests) << "no preset over a choice";
    EXPECT_EQ(storeText(), kSecondStore);
    EXPECT_EQ(codeField()->text(), QStringLiteral("ABC"));
    EXPECT_EQ(phoneField()->text(), QStringLiteral("139"));

    // Added to the ABC already there, this makes ten characters, so the code passes the length
    // check and shows that the kept text is really in use.
    Ui::typeInto(codeField(), QStringLiteral("DEFGHIJ"));
    Finger::tap(verifyButton());
    ASSERT_TRUE(waitFor([this] { return verifyRequests() == 1; }));
    EXPECT_EQ(server.lastRequest("verifyclientcodecps")->param("dealerid"), QStringLiteral("89"));
}

TEST_F(CodeForm, AFailedPickerListShowsLoadFailedForOneSecond) {
    openWithStore();
    // Set after the form has its store, so the failure concerns the picker's request.
    server.setFault("getdealerslist", FakeFault::status(500));
    tapStoreRow();
    ASSERT_TRUE(waitFor([] { return promptText() == QStringLiteral("加载失败"); }));
    auto* picker = qobject_cast<DianPuListController*>(stack->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->datalist().isEmpty());
    // The prompt is there after 0.9 seconds and gone after 1.1, so it lasts about one.
    Clock::advance(0.9);
    EXPECT_EQ(promptText(), QStringLiteral("加载失败"));
    Clock::advance(0.2);
    EXPECT_TRUE(promptText().isEmpty());
}

TEST_F(CodeForm, EachSourceSendsItsOwnFamilyOfEvents) {
    struct SourceCase {
        CameStoreSource source;
        QStringList events;
    };
    // Two of the three sources send the same names; the quick record has a family of its own.
    const QList<SourceCase> cases = {
        {CameStoreSources::CameStoreSourceTraceRecord,
         {"Click_Write_Reach_ChoiceDealer", "Click_Write_Reach_Test", "Click_Write_Reach_Search"}},
        {CameStoreSources::CameStoreSourceQuickRecord,
         {"Click_Add_Reach_ChoiceDealer", "Click_Add_Reach_Test", "Click_Add_Reach_Search"}},
        {CameStoreSources::CameStoreSourceCustomerDetail,
         {"Click_Write_Reach_ChoiceDealer", "Click_Write_Reach_Test", "Click_Write_Reach_Search"}},
    };
    QStringList expected;
    for (const SourceCase& sourceCase : cases) {
        open(sourceCase.source);
        tapStoreRow();
        // The tap pushes the store list over the form. It has to go before the form's buttons can
        // be tapped.
        if (stack->topViewController() != host) {
            stack->popToRootViewControllerAnimated(false);
        }
        // Both fields are empty, so these taps end in input errors. The events are sent all the
        // same, since they count taps and not results.
        Finger::tap(verifyButton());
        clearPrompts();
        Finger::tap(sendButton());
        clearPrompts();
        expected += sourceCase.events;
    }
    // Compares the whole list in order, three events for each of three sources, so an extra or
    // repeated event fails too.
    EXPECT_EQ(sentEvents(), expected);
}

TEST_F(CodeForm, ThePhoneFieldScrollsTheTableUpBySourceAndADragEndsEditing) {
    // The table moves up by 75 or 55 points depending on the source, which is why each one needs a
    // form of its own.
    for (const auto& [source, offset] : {std::pair{CameStoreSources::CameStoreSourceTraceRecord, 75.0},
                                         std::pair{CameStoreSources::CameStoreSourceQuickRecord, 55.0}}) {
        open(source);
        // Qt gives keyboard focus to widgets of the active window, so the field could not become
        // first responder before this.
        window.activateWindow();
        ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
        Finger::tap(phoneField());
        ASSERT_TRUE(phoneField()->isFirstResponder());
        EXPECT_EQ(form->customTableView()->contentOffset(), QPointF(0, offset)) << source;
        // A drag of 100 points upwards, begun outside any call to the field itself; scrolling
        // alone has to end the editing.
        Finger::drag(&window, QPointF(160, 300), QPointF(160, 200));
        EXPECT_FALSE(phoneField()->isFirstResponder()) << source;
    }
}
