/*
 * Drives the customer profile form in a real window against a fake server, checking what it shows,
 * which input it keeps and the JSON it sends. A form is opened either by a tap on the detail
 * page's header, where its effect on the page beneath matters, or on its own with a nearly empty
 * record. A save then runs from the Done button to the server, whose answer closes the form or
 * leaves it open with a message. Requests arrive asynchronously, so a body is read only after a
 * wait has seen its request.
 */
#include "detail/AddCustomer.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/CustomerDetailHeaderView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "support/FieldEdits.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Adds the ways to open a form and to read what the server got. The window, stack and server come
// from the base fixture, and the server's request list keeps growing until a test clears it.
class ProfileForm : public CustomerDetailFixture {
protected:
    // The form of the customer's detail page, opened by a tap on its header.
    AddCustomer* openFromPage(CustomerDetail*& page) {
        page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        Finger::tap(page->headerView());
        auto* form = top<AddCustomer>();
        // An EXPECT, since a fatal gtest assertion returns without a value and cannot be used in a
        // function that returns a pointer. Callers assert on the result themselves.
        EXPECT_NE(form, nullptr);
        if (form) {
            // Taps go by position, so the frames must be final before a test touches the form.
            window.layoutIfNeeded();
        }
        return form;
    }

    // A form of `customer` pushed on its own over the main stack.
    AddCustomer* openForm(const CustomerDetailEntity& customer) {
        auto* form = new AddCustomer(customer);
        stack->pushViewController(form, false);
        window.layoutIfNeeded();
        return form;
    }

    // Sets the id and the name and nothing else, so whatever else is sent comes from the form's
    // defaults or from what the test enters.
    static CustomerDetailEntity bare() {
        CustomerDetailEntity customer;
        customer.cid = kCustomer;
        customer.name = QStringLiteral("林海");
        return customer;
    }

    static void pressDone(AddCustomer* form) {
        Finger::tap(form->rightButton()->customView());
    }

    // The body of the last profile the server received.
    QJsonObject sentBody() const {
        const QList<FakeRequest> sent = server.receivedRequests("updateorinsertclientinfo");
        // With nothing received this gives an empty object, so a missing request shows up as
        // failed comparisons and not as a read past an empty list.
        return sent.isEmpty() ? QJsonObject() : sent.last().json;
    }

    bool sentOnce() const {
        // Waits for a count of exactly one, not at least one. A test that saves several times has
        // to clear the server's list between saves, or the wait runs out.
        return waitFor([this] { return server.receivedRequests("updateorinsertclientinfo").size() == 1; });
    }
};

TEST_F(ProfileForm, TheHeaderOpensTheFormAndAnAliasIsShownAndSentAsTheName) {
    // Set before the page opens, because the alias reaches the form through the profile the page
    // loads from the server.
    server.withData([](FakeData& data) { data.profiles[kCustomer].alias = QStringLiteral("海哥"); });
    CustomerDetail* page = nullptr;
    AddCustomer* form = openFromPage(page);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->customerData().cid, kCustomer);
    EXPECT_EQ(form->txfName()->text(), QStringLiteral("海哥"));
    EXPECT_EQ(recorded(QStringLiteral("View_EditCustomerInfoPage")), 1);
    ScreenShots::save(&window, QStringLiteral("detail-profile-form"));

    pressDone(form);
    ASSERT_TRUE(sentOnce());
    EXPECT_EQ(sentBody().value("customername").toString(), QStringLiteral("海哥"));
    EXPECT_EQ(sentBody().value("customerphone").toString(), QStringLiteral("13912345678"));
    EXPECT_EQ(recorded(QStringLiteral("Click_CustomerDataPage_Done")), 1);
    EXPECT_EQ(recorded(QStringLiteral("Click_EditDone")), 1);
}

TEST_F(ProfileForm, ASuccessPopsTheFormPromptsAndTheDetailPageReloads) {
    CustomerDetail* page = nullptr;
    AddCustomer* form = openFromPage(page);
    ASSERT_NE(form, nullptr);
    // Opening the page has already loaded the profile, so the reload after the save is counted
    // from here.
    const qsizetype loads = server.receivedRequests("getclientinfocps").size();
    // A choice button's tag is its group times ten plus the code within the group: 11 is code 1 of
    // group 1, which comes back below as sex 1.
    Finger::tap(form->choiceButton(11));
    Ui::clear(form->txfName());
    Ui::typeInto(form->txfName(), QStringLiteral("林小海"));
    pressDone(form);
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == page; }));
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("客户信息更新成功"));
    EXPECT_EQ(prompt()->showForTime, AddCustomer::kAnswerPromptSeconds);
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests("getclientinfocps").size() == loads + 1; }));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->customerDetailEntity().name, QStringLiteral("林小海"));
    EXPECT_EQ(page->customerDetailEntity().sex, 1);
}

TEST_F(ProfileForm, AFailureShowsTheMessageAndLeavesTheDetailRecordAlone) {
    server.setFault("updateorinsertclientinfo", FakeFault::refusal(1, QStringLiteral("保存失败")));
    CustomerDetail* page = nullptr;
    AddCustomer* form = openFromPage(page);
    ASSERT_NE(form, nullptr);
    // A copy, not a reference: it has to keep the old values if the form's taps were to reach the
    // page's record.
    const CustomerDetailEntity before = page->customerDetailEntity();
    Finger::tap(form->choiceButton(21));
    Ui::typeInto(form->txfQQNumber(), QStringLiteral("12345"));
    pressDone(form);
    ASSERT_TRUE(sentOnce());
    // The pointer is tested first because it is null while no prompt is up, and the text is part
    // of the wait because another prompt may show before the answer comes.
    ASSERT_TRUE(waitFor([&] { return prompt() && prompt()->subInfo.toString() == QStringLiteral("保存失败"); }));
    EXPECT_EQ(prompt()->showForTime, AddCustomer::kAnswerPromptSeconds);
    EXPECT_EQ(stack->topViewController(), form);
    EXPECT_EQ(page->customerDetailEntity().scarbuystate, before.scarbuystate);
    EXPECT_EQ(page->customerDetailEntity().qq, before.qq);
}

TEST_F(ProfileForm, BackAfterTappingChoicesLeavesTheDetailRecordAlone) {
    CustomerDetail* page = nullptr;
    AddCustomer* form = openFromPage(page);
    ASSERT_NE(form, nullptr);
    const CustomerDetailEntity before = page->customerDetailEntity();
    for (int tag : {11, 22, 31, 41, 52}) {
        Finger::tap(form->choiceButton(tag));
    }
    // One slot per group, holding the last digit of the tag tapped there: 11, 22, 31, 41 and 52
    // give 1, 2, 1, 1, 2.
    EXPECT_EQ(form->indexArray(), (QList<qint64>{1, 2, 1, 1, 2}));
    form->pressBack();
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == page; }));
    EXPECT_EQ(page->customerDetailEntity().sex, before.sex);
    EXPECT_EQ(page->customerDetailEntity().scarbuystate, before.scarbuystate);
    EXPECT_EQ(page->customerDetailEntity().drivingyearstate, before.drivingyearstate);
    EXPECT_TRUE(server.receivedRequests("updateorinsertclientinfo").isEmpty());
}

// Choices and optional texts are treated differently when unset: a choice goes out as 0, while an
// empty phone, QQ or WeChat field leaves its key out of the body.
TEST_F(ProfileForm, ARecordWithoutChoicesOrOptionalFieldsIsSentWithZerosAndWithoutThoseKeys) {
    AddCustomer* form = openForm(bare());
    EXPECT_EQ(form->indexArray(), (QList<qint64>{0, 0, 0, 0, 0}));
    for (int group = 1; group <= AddCustomer::kGroupCount; ++group) {
        // Tag group * 10 is the button of code 0, for example 30 in group 3, so an unset choice
        // still has one button highlighted.
        EXPECT_EQ(form->choiceButton(group * 10)->backgroundColor(), KQFlatSettings::customerChoiceChosen())
            << "code 0 of group " << group << " is shown chosen";
        EXPECT_EQ(form->choiceButton(group * 10 + 1)->backgroundColor(), KQFlatSettings::customerChoice());
    }
    pressDone(form);
    ASSERT_TRUE(sentOnce());
    const QJsonObject body = sentBody();
    for (const char* key : {"customersex", "scarbuystate", "haslicence", "scarfondtype", "drivingyearstate"}) {
        // Equal only to a JSON number 0; an absent key or the string "0" would fail.
        EXPECT_EQ(body.value(QLatin1String(key)), QJsonValue(0)) << key;
    }
    // The fallback of -1 tells a budget that is absent or not a number from one sent as 0.
    EXPECT_EQ(body.value("budget").toDouble(-1), 0.0);
    for (const char* key : {"telphone", "qq", "wechat"}) {
        EXPECT_FALSE(body.contains(QLatin1String(key))) << key;
    }
}

TEST_F(ProfileForm, TheBudgetIsSentAsANumber) {
    // Letters do not land in the field, so "12a" leaves 12 and "abc" leaves it empty, and an empty
    // budget is sent as 0.
    const struct {
        const char* typed;
        double sent;
    } cases[] = {{"", 0.0}, {"12.5", 12.5}, {"30", 30.0}, {"abc", 0.0}, {"12a", 12.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this the second case would find two requests and its wait for exactly one would
        // fail.
        server.clearReceivedRequests();
        AddCustomer* form = openForm(bare());
        Ui::typeInto(form->txfBudget(), QString::fromLatin1(c.typed));
        pressDone(form);
        ASSERT_TRUE(sentOnce());
        EXPECT_EQ(sentBody().value("budget").toDouble(-1), c.sent);
        // The form keeps what it sent until the answer: the next case's form opens once it came.
        ASSERT_TRUE(waitFor([this] { return top<AddCustomer>() == nullptr; }));
    }
}

TEST_F(ProfileForm, AMobileNumberCanBeTypedOnlyWhenTheCustomerHasNone) {
    CustomerDetailEntity withPhone = bare();
    withPhone.phone = QStringLiteral("13912345678");
    AddCustomer* locked = openForm(withPhone);
    EXPECT_FALSE(locked->txfCellPhone()->isEnabled());
    Ui::typeInto(locked->txfCellPhone(), QStringLiteral("9"));
    EXPECT_EQ(locked->txfCellPhone()->text(), QStringLiteral("13912345678"));
    // Takes the locked form off the stack, so the second form opens over the root as the first
    // did.
    stack->popToRootViewControllerAnimated(false);

    AddCustomer* open = openForm(bare());
    EXPECT_TRUE(open->txfCellPhone()->isEnabled());
    Ui::typeInto(open->txfCellPhone(), QStringLiteral("13800001111"));
    pressDone(open);
    ASSERT_TRUE(sentOnce());
    EXPECT_EQ(sentBody().value("customerphone").toString(), QStringLiteral("13800001111"));
}

TEST_F(ProfileForm, TheTypingRulesOfWeChatAndTheBudget) {
    // Each row gives the keys typed and the text that stays. A WeChat id must start with a letter,
    // so "9ab" loses the 9 and goes on with "ab"; a point or a space is dropped anywhere; and of
    // 23 letters the first 20 are kept. The budget stops at 5 characters.
    const struct {
        bool wechat;
        const char* typed;
        const char* kept;
    } cases[] = {
        {true, "a-b_9Z", "a-b_9Z"},
        {true, "9ab", "ab"},
        {true, "-ab", "ab"},
        {true, "_ab", "ab"},
        {true, "a.b c", "abc"},
        {true, "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrst"},
        {false, "123456", "12345"},
        {false, "1.5", "1.5"},
    };
    AddCustomer* form = openForm(bare());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TextField* field = c.wechat ? form->txfWeChat() : form->txfBudget();
        Ui::clear(field);
        Ui::typeInto(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.kept));
    }
    Ui::clear(form->txfWeChat());
    // Asks the field's delegate method directly, with a range of location and length and the
    // replacement text. Two characters arriving at once are refused even though each would pass if
    // typed alone, both in an empty field and after a letter.
    EXPECT_FALSE(form->textField(form->txfWeChat(), {0, 0}, QStringLiteral("ab"))) << "a paste is refused";
    Ui::typeInto(form->txfWeChat(), QStringLiteral("a"));
    EXPECT_FALSE(form->textField(form->txfWeChat(), {1, 0}, QStringLiteral("bc")));
    EXPECT_TRUE(form->textField(form->txfWeChat(), {1, 0}, QString())) << "a deletion always passes";
}

// Text as an input method commits it.
std::function<void(TextField*)> committing(const char* text) {
    // The function keeps the pointer and not the characters, so the text has to outlive it, as the
    // string literals used here do.
    return [text](TextField* field) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(text));
        QCoreApplication::sendEvent(field->editor(), &commit);
    };
}

// The budget takes what the phone's decimal keypad could type: digits and one decimal point,
// within its 5 characters. A letter, typed or in a paste, does not land, so the budget sent is
// the number shown.
TEST_F(ProfileForm, TheBudgetTakesDigitsAndOneDecimalPointTypedOrPasted) {
    // Typing is judged key by key, a paste as a whole. "12a" typed leaves 12, but pasted into an
    // empty field it leaves nothing; "12.345" typed stops at "12.34", its fifth character; and
    // "2.5" pasted after "1" gives "12.5".
    const struct {
        const char* what;
        const char* before;
        std::function<void(TextField*)> edit;
        const char* kept;
    } cases[] = {
        {"a letter typed after digits", "", FieldEdits::typing("12a"), "12"},
        {"letters typed among digits", "", FieldEdits::typing("a1b2"), "12"},
        {"a second point typed", "", FieldEdits::typing("1.2.5"), "1.25"},
        {"a second point typed right after the first", "", FieldEdits::typing("1..5"), "1.5"},
        {"a decimal typed past 5 characters", "", FieldEdits::typing("12.345"), "12.34"},
        {"a letter pasted", "12", FieldEdits::pasting("a"), "12"},
        {"a paste with a letter in it", "", FieldEdits::pasting("12a"), ""},
        {"a paste with a second point", "1.5", FieldEdits::pasting(".5"), "1.5"},
        {"a point pasted right after a point", "1.", FieldEdits::pasting("."), "1."},
        {"two points pasted", "1", FieldEdits::pasting("..5"), "1"},
        {"a decimal pasted", "1", FieldEdits::pasting("2.5"), "12.5"},
        {"an emoji from the keyboard", "1", committing("😀"), "1"},
        {"a Chinese digit from the keyboard", "1", committing("二"), "1"},
    };
    AddCustomer* form = openForm(bare());
    TextField* budget = form->txfBudget();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        budget->setText(QString::fromLatin1(c.before));
        // The cursor goes to the end without selecting, so the edit is added to the starting text
        // and does not replace it.
        budget->editor()->end(false);
        c.edit(budget);
        EXPECT_EQ(budget->text(), QString::fromLatin1(c.kept));
    }
}

TEST_F(ProfileForm, AWeChatIdOfFiveCharactersIsRefusedAtSaveAndOneOfSixPasses) {
    AddCustomer* form = openForm(bare());
    Ui::typeInto(form->txfWeChat(), QStringLiteral("abcde"));
    pressDone(form);
    // No wait is needed: the length is checked on the press itself, before anything is sent.
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("请输入正确的微信号码"));
    EXPECT_EQ(prompt()->showForTime, AddCustomer::kCheckPromptSeconds);
    // The refused text is still in the field, so one more letter makes the sixth.
    Ui::typeInto(form->txfWeChat(), QStringLiteral("f"));
    pressDone(form);
    ASSERT_TRUE(sentOnce());
    EXPECT_EQ(sentBody().value("wechat").toString(), QStringLiteral("abcdef"));
}

TEST_F(ProfileForm, AnEmptyNameIsRefusedAndASixteenthCharacterIsCut) {
    AddCustomer* form = openForm(bare());
    Ui::clear(form->txfName());
    pressDone(form);
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("姓名不能为空"));
    // Sixteen characters typed, of which the first fifteen stay.
    Ui::typeInto(form->txfName(), QStringLiteral("一二三四五六七八九十甲乙丙丁戊己"));
    EXPECT_EQ(form->txfName()->text(), QStringLiteral("一二三四五六七八九十甲乙丙丁戊"));
    EXPECT_TRUE(server.receivedRequests("updateorinsertclientinfo").isEmpty());
}

TEST_F(ProfileForm, TheBudgetFieldScrollsTheFormWithoutEndingItsOwnEditing) {
    AddCustomer* form = openForm(bare());
    // A field can take the focus only in the active window, and the checks below rest on focus.
    window.activateWindow();
    ASSERT_TRUE(waitFor([this] { return window.isActiveWindow(); }));
    // The content is taller than the screen by exactly the distance the budget field scrolls, so
    // the offset can reach that far and no farther.
    EXPECT_EQ(form->scrollView()->contentSize().height(), Screen::height() + AddCustomer::kBudgetScroll);
    Finger::tap(form->txfBudget());
    EXPECT_EQ(form->scrollView()->contentOffset().y(), AddCustomer::kBudgetScroll);
    EXPECT_TRUE(form->txfBudget()->isFirstResponder());
    // The flag is on once the field's own scroll is over. From then on a scroll ends editing,
    // which the move to another offset below shows.
    EXPECT_TRUE(form->scrollEndEdit());
    form->scrollView()->setContentOffset(QPointF(0, 10));
    EXPECT_FALSE(form->txfBudget()->isFirstResponder()) << "scrolling afterwards hides the keyboard";
}

} // namespace
