/*
 * Opens real screens one after another and puts their limited fields through the same three tests.
 * Each parameter names a field, its limit, two characters it accepts, the rule for pastes and a
 * closure that builds the screen, shows it in the window and finds the field. The fixture runs
 * that closure in SetUp and keeps the field with its editing widget; the tests then select, type,
 * commit and paste there and compare the text. Expected texts are computed from the limit, so a
 * new field needs only one more entry in the list.
 */
#include "account/AccountScreens.h"
#include "account/ChangePwdViewController.h"
#include "account/ForgetKeywordView.h"
#include "account/ForgetKeywordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegistView.h"
#include "account/RegistViewController.h"
#include "calculator/CalculatorsViewController.h"
#include "customers/CustomerBookEntity.h"
#include "deals/AddPiaoJuController.h"
#include "deals/CameStoreDelegate.h"
#include "deals/CameStoreViewController.h"
#include "deals/TDViewController.h"
#include "deals/TwoDimensionalCodeControllerNew.h"
#include "deals/ZBarReaderViewControllerEx.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "detail/AddCustomer.h"
#include "detail/AddNote.h"
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailEntity.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/PhotoCell.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"
#include "support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

// A limited input as a screen shows it: the field or view, and its editing widget, where
// keys and input-method events go.
struct Input {
    // Both pointers stay null when the screen does not have the field, which SetUp turns into a
    // failure.
    TextInput* input = nullptr;
    QWidget* editor = nullptr;
};

// Accepts null, so a search that found nothing can be passed on and reported later instead of
// crashing here.
Input of(TextField* field) {
    return {field, field ? field->editor() : nullptr};
}
Input of(TextView* view) {
    return {view, view ? view->editor() : nullptr};
}

// Embeds the purchase-code form as the customer page does.
class CodeFormHost : public ViewController, public CameStoreDelegate {
public:
    // Null until the view has loaded; it may be read only after the window has shown this page.
    CameStoreViewController* form = nullptr;

protected:
    // The form gets its delegate and source before its table is asked for and placed, so the table
    // is first seen with the form already set up as on the customer page.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        form = new CameStoreViewController(QSizeF(320, 360), this);
        form->setDelegate(this);
        form->setSource(CameStoreSources::CameStoreSourceCustomerDetail);
        view()->addSubview(form->customTableView());
        form->customTableView()->setFrame(QRectF(0, 5, view()->bounds().width(), 350));
    }
};

// Shows `screen` at the root of the window and gives what `pick` finds on it once laid out.
template <typename Screen>
std::function<Input(Window&)> on(std::function<Screen*()> make, std::function<Input(Screen*)> pick) {
    // Both functions are copied into the closure, because it outlives this call. The screen is
    // created only when the closure runs inside a test, not when the parameter list is built, so
    // each test has a new one.
    return [make, pick](Window& window) {
        Screen* screen = make();
        window.setRootViewController(new NavigationController(screen));
        window.makeKeyAndVisible();
        // Layout is forced before picking: some pickers look for visible fields, which may not be
        // in place until the views have been laid out.
        window.layoutIfNeeded();
        return pick(screen);
    };
}

// For screens that need nothing in their constructor; the others have their own maker, as a
// function below or a lambda in the list.
template <typename Screen> std::function<Screen*()> made() {
    return [] { return new Screen; };
}

LoginViewController* signIn() {
    // Must come first: the factory finds the screen by its names, so they have to be registered
    // before it is asked.
    AccountScreens::registerAll();
    // The cast is not checked at run time, so the names given here have to belong to a
    // LoginViewController.
    return static_cast<LoginViewController*>(ScreenFactory::instantiateViewController(
        QStringLiteral("Login"), QStringLiteral("LoginViewController")));
}

// Only the id and the name are filled in, which is enough to open the customer form; the tests
// overwrite the field's text anyway.
CustomerDetailEntity someCustomer() {
    CustomerDetailEntity customer;
    customer.cid = 1001;
    customer.name = QStringLiteral("林海");
    return customer;
}

AddNote* newNote() {
    return AddNote::initAddNoteWithEntity(QStringLiteral("林海"), QString(), 4, 2, CustomerBookEntity(), 1);
}

AddOrEditTemplateViewController* newTemplate() {
    auto* editor = new AddOrEditTemplateViewController;
    // Set before the editor is shown, so it is already in its state for a new template when the
    // view loads.
    editor->setIsNew(true);
    return editor;
}

CalculatorsViewController* calculator() {
    auto* screen = new CalculatorsViewController(1);
    // The button is pressed in code before the screen reaches the window, so the price field is
    // picked from the page that this leads to.
    screen->pressFullAmountBtn();
    return screen;
}

// The calculator's field of a tag shown before any count: 1, the bare price.
std::function<Input(CalculatorsViewController*)> calculatorField(int tag) {
    // Fields are told apart by tag, and one that is hidden is passed over even when its tag fits.
    // If none is left the result is null and SetUp fails, rather than a test typing into an unseen
    // field.
    return [tag](CalculatorsViewController* screen) {
        for (TextField* field : screen->curTableView()->findChildren<TextField*>()) {
            if (field->tag() == tag && field->isVisible()) {
                return of(field);
            }
        }
        return of(static_cast<TextField*>(nullptr));
    };
}

// One row of the list. The limit is what the test expects and is never passed to the screen, so a
// screen that sets another limit makes the tests fail.
struct Field {
    const char* name;
    int limit;
    // Filler and other must differ, or the tests could not see whether a character was replaced or
    // left alone.
    QChar filler; // a character the field takes
    QChar other;  // another one
    // The field takes any text; otherwise one letter or digit at a time.
    bool anyText;
    // Builds and shows the screen in the given window, then returns the field; called once for
    // each test.
    std::function<Input(Window&)> open;
    // The default applies to rows that name no rule: a paste too long is cut to the room left.
    LimitInput::PasteRule paste = LimitInput::PasteRule::Cut;
    // An emoji goes in where it fits, as any other character; a field for a number takes none.
    bool takesEmoji = true;
};

constexpr auto kWhole = LimitInput::PasteRule::AcceptWhole;
constexpr auto kRefused = LimitInput::PasteRule::RefuseWhole;

// Lets a failure print the field's name instead of the raw bytes of the row.
void PrintTo(const Field& field, std::ostream* out) {
    *out << field.name;
}

class LimitedField : public FakeServerFixture, public testing::WithParamInterface<Field> {
protected:
    void SetUp() override {
        // The base runs first so that its server is ready before a screen opens and may send a
        // request.
        FakeServerFixture::SetUp();
        // As the app does at start: every change is then also cut to the input's "limit"
        // value, which must not undo the rule of a field whose pastes are not cut.
        LimitInput::load();
        // The window must outlive the field, which belongs to a screen shown in it, so both are
        // members. A failed ASSERT here keeps the test body from running with null pointers.
        field = GetParam().open(window);
        ASSERT_NE(field.input, nullptr);
        ASSERT_NE(field.editor, nullptr);
    }

    // Length counts in units, which equals characters here because each filler is a single QChar.
    QString full() const { return QString(GetParam().limit, GetParam().filler); }
    QString text() const { return field.input->text(); }

    // Works for both kinds of editor: a line edit if the cast succeeds, otherwise the editor is
    // taken to be a plain text edit. A length of 0 leaves just a cursor.
    void select(int from, int length) {
        if (auto* line = qobject_cast<QLineEdit*>(field.editor)) {
            line->setSelection(from, length);
            return;
        }
        auto* view = static_cast<QPlainTextEdit*>(field.editor);
        QTextCursor cursor = view->textCursor();
        // The first call moves cursor and anchor together; the second must keep the anchor, or
        // nothing would be selected.
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    // The length is read at the time of the call, so this has to be repeated after the text is
    // changed.
    void toEnd() { select(int(text().size()), 0); }
    // A key types a letter or a digit; a Chinese character comes as the input method's commit.
    void type(QChar character) {
        // ASCII goes through the key path and the rest through the input-method path, so the
        // Chinese fields test a different way in than the others.
        if (character.unicode() < 0x80) {
            QTest::keyClicks(field.editor, QString(character));
        } else {
            commit(QString(character));
        }
    }
    // The string arrives as one edit, not as a row of single characters, which matters for fields
    // that take one character at a time.
    void commit(const QString& characters) {
        QInputMethodEvent event;
        event.setCommitString(characters);
        QCoreApplication::sendEvent(field.editor, &event);
    }
    // Uses the clipboard of the whole application and the platform's paste shortcut, so the paste
    // passes through the editor's own handling.
    void paste(const QString& characters) {
        QGuiApplication::clipboard()->setText(characters);
        QTest::keySequence(field.editor, QKeySequence::Paste);
    }

    Window window;
    Input field;
};

// A full field must still allow a replacement, because the selected characters make room. With
// limit 6, filler 1 and other 2, "111111" becomes "211111".
TEST_P(LimitedField, TypingOverASelectionInAFullFieldReplacesIt) {
    const Field& c = GetParam();
    field.input->setText(full());
    select(0, 1);
    type(c.other);
    EXPECT_EQ(text(), QString(c.other) + full().mid(1));

    // Continuing that example, three characters from index 2 are replaced by one: "2121", which
    // leaves room for two more.
    select(2, 3);
    type(c.other);
    EXPECT_EQ(text(), QString(c.other) + c.filler + c.other + full().mid(5))
        << "three characters replaced by one leave room for nothing more";
    // The two keys fill the field again, to "212122". Setting the cursor at the end first matters,
    // as the last key left it in the middle.
    toEnd();
    type(c.other);
    type(c.other);
    EXPECT_EQ(text().size(), c.limit);
    EXPECT_TRUE(text().endsWith(QString(2, c.other)));

    toEnd();
    // One more key at the cursor, with nothing selected, must change nothing.
    type(c.other);
    EXPECT_EQ(text().size(), c.limit) << "a full field takes nothing at its cursor";
}

// Typing lands as far as it fits. A paste that fits lands whole; one that does not is cut in
// free text, refused whole where a cut number would look right, and taken whole where the
// form's check judges the length.
TEST_P(LimitedField, TypingLandsAsFarAsItFitsAndAPasteByTheFieldsRule) {
    const Field& c = GetParam();
    // Two places are left free and four characters offered, so each rule gives a different text:
    // with limit 11, nine fillers become 11, stay 9 or grow to 13.
    const QString room2 = QString(c.limit - 2, c.filler);
    const QString two = QString(2, c.other);
    const QString four = QString(4, c.other);
    field.input->setText(room2);
    toEnd();
    commit(four);
    // The commit has just filled the field, so this paste finds no room and is refused under each
    // of the three rules, even the one that takes pastes whole.
    paste(four);
    // Here neither the commit nor the paste of four gets in, so the paste rules below do not apply
    // and the test ends.
    if (!c.anyText) {
        EXPECT_EQ(text(), room2) << "this field takes one character at a time";
        return;
    }
    EXPECT_EQ(text(), room2 + two)
        << "the committed text is cut to the room left; a full field takes no paste";

    // Refilled from code, because the field is full after the steps above.
    field.input->setText(room2);
    toEnd();
    paste(two);
    EXPECT_EQ(text(), room2 + two) << "a paste that fits lands whole";

    field.input->setText(room2);
    toEnd();
    paste(four);
    // Saved now, because the same field is used again for the second paste before either result is
    // judged.
    const QString longPaste = text();
    field.input->setText(full());
    // One selected character in a full field gives a room of 1, which the cut rule fills with one
    // character and the refusing rule leaves untouched.
    select(0, 1);
    paste(four);
    const QString overSelection = text();
    switch (c.paste) {
    case LimitInput::PasteRule::Cut:
        EXPECT_EQ(longPaste, room2 + two) << "the paste is cut to the room left";
        EXPECT_EQ(overSelection, QString(c.other) + full().mid(1));
        break;
    case LimitInput::PasteRule::RefuseWhole:
        EXPECT_EQ(longPaste, room2) << "a paste that does not fit is refused whole";
        EXPECT_EQ(overSelection, full());
        break;
    // The limit may be exceeded on purpose here: with limit 11 the text grows to 9 + 4 = 13, and
    // over the selection to 4 + 10 = 14. A selection in a full field counts as room, so the paste
    // is let in.
    case LimitInput::PasteRule::AcceptWhole:
        EXPECT_EQ(longPaste, room2 + four) << "a paste goes in whole while the field is not full";
        EXPECT_EQ(overSelection, four + full().mid(1));
        break;
    }
}

TEST_P(LimitedField, NoLimitSplitsACharacter) {
    const Field& c = GetParam();
    // Skipped, not passed, so the report shows which fields this test says nothing about.
    if (!c.anyText || !c.takesEmoji) {
        GTEST_SKIP() << "an emoji never goes into this field";
    }
    const QString emoji = QString::fromUtf8("😀");
    // One unit is free and the emoji needs two, so half of it would fit; it must stay out
    // entirely.
    const QString oneShort = QString(c.limit - 1, c.filler);
    field.input->setText(oneShort);
    toEnd();
    commit(emoji);
    EXPECT_EQ(text(), oneShort) << "the emoji stays out whole";
    // In a mixed commit the letter fits and is kept although the emoji behind it does not: the
    // refusal is by character, not for the whole commit.
    commit(QString(c.other) + emoji);
    EXPECT_EQ(text(), oneShort + c.other);

    // Three units are free: the first emoji takes two, and the one unit left cannot hold the
    // second. The text ends one short of the limit.
    field.input->setText(QString(c.limit - 3, c.filler));
    toEnd();
    commit(emoji + emoji);
    EXPECT_EQ(text(), QString(c.limit - 3, c.filler) + emoji) << "the first emoji fits, the second does not";
}

// The name of each row becomes part of the test's name, so it must be unique and made of letters
// and digits. Rows without a rule use the cut, and two rows, the visit code and the WeChat name,
// take a single character at a time. The budget spells out the default rule only because the emoji
// flag comes after it.
INSTANTIATE_TEST_SUITE_P(
    EveryLimitedField, LimitedField,
    testing::Values(
        Field{"SignInPhone", 11, '1', '2', true,
              on<LoginViewController>(signIn,
                                      [](LoginViewController* s) { return of(s->phoneNumTextField()); }),
              kWhole},
        Field{
            "SignInPassword", 16, 'a', 'b', true,
            on<LoginViewController>(signIn, [](LoginViewController* s) { return of(s->keyNumTextField()); }),
            kWhole},
        Field{"RegistrationPhone", 11, '1', '2', true,
              on<RegistViewController>(made<RegistViewController>(),
                                       [](RegistViewController* s) {
                                           return of(s->registView()->txfPhoneNum());
                                       }),
              kWhole},
        Field{"RegistrationCode", 6, '1', '2', true,
              on<RegistViewController>(made<RegistViewController>(),
                                       [](RegistViewController* s) {
                                           // The limit of 6 leaves three fillers in the emoji test
                                           // and four in the paste test, where a whole paste makes
                                           // 8.
                                           return of(s->registView()->txfVerifyCode());
                                       }),
              kWhole},
        Field{"RegistrationPassword", 16, 'a', 'b', true,
              on<RegistViewController>(made<RegistViewController>(),
                                       [](RegistViewController* s) { return of(s->registView()->txfPWD()); }),
              kRefused},
        Field{"RegistrationRepeat", 16, 'a', 'b', true,
              on<RegistViewController>(made<RegistViewController>(),
                                       [](RegistViewController* s) {
                                           // Both passwords refuse a paste that is too long. If
                                           // they cut it, 20 characters pasted into both would
                                           // leave the same first 16 in each, and the two would
                                           // agree on a password the user never chose.
                                           return of(s->registView()->txfCheckPwd());
                                       }),
              kRefused},
        Field{"ForgottenPasswordPhone", 11, '1', '2', true,
              on<ForgetKeywordViewController>(made<ForgetKeywordViewController>(),
                                              [](ForgetKeywordViewController* s) {
                                                  return of(s->forgetView()->phoneNumTxf());
                                              }),
              kWhole},
        Field{"ForgottenPasswordCode", 6, '1', '2', true,
              on<ForgetKeywordViewController>(made<ForgetKeywordViewController>(),
                                              [](ForgetKeywordViewController* s) {
                                                  return of(s->forgetView()->verifyCodeTxf());
                                              }),
              kWhole},
        Field{"ForgottenPasswordFirst", 16, 'a', 'b', true,
              on<ForgetKeywordViewController>(made<ForgetKeywordViewController>(),
                                              [](ForgetKeywordViewController* s) {
                                                  // The first password and its repeat carry the same
                                                  // rule, so a paste too long for one is refused by
                                                  // the other too.
                                                  return of(s->forgetView()->passwordTxf());
                                              }),
              kRefused},
        Field{"ForgottenPasswordNew", 16, 'a', 'b', true,
              on<ForgetKeywordViewController>(made<ForgetKeywordViewController>(),
                                              [](ForgetKeywordViewController* s) {
                                                  return of(s->forgetView()->checkPasswordTxf());
                                              }),
              kRefused},
        Field{"PasswordChangeOld", 16, 'a', 'b', true,
              on<ChangePwdViewController>(made<ChangePwdViewController>(),
                                          [](ChangePwdViewController* s) {
                                              // Takes a long paste whole, unlike the new password
                                              // and its repeat below, so an old password is not
                                              // silently shortened.
                                              return of(s->txfOriginalPassword());
                                          }),
              kWhole},
        Field{"PasswordChangeNew", 16, 'a', 'b', true,
              on<ChangePwdViewController>(made<ChangePwdViewController>(),
                                          [](ChangePwdViewController* s) { return of(s->txfNewPassword()); }),
              kRefused},
        Field{"PasswordChangeRepeat", 16, 'a', 'b', true,
              on<ChangePwdViewController>(made<ChangePwdViewController>(),
                                          [](ChangePwdViewController* s) {
                                              return of(s->txfVerifyPassword());
                                          }),
              kRefused},
        Field{"QuickRecordCode", 10, 'A', 'B', true,
              on<TDViewController>(made<TDViewController>(),
                                   [](TDViewController* s) { return of(s->vcell()->txfCode()); })},
        Field{"QuickRecordPhone", 11, '1', '2', true,
              on<TDViewController>(made<TDViewController>(),
                                   [](TDViewController* s) { return of(s->qcell()->txfPhoneNum()); })},
        Field{"StoreVisitCode", 10, 'A', 'B', false,
              on<CodeFormHost>(made<CodeFormHost>(),
                               [](CodeFormHost* s) { return of(s->form->vcell()->txfCode()); })},
        Field{"StoreVisitPhone", 11, '1', '2', true,
              on<CodeFormHost>(made<CodeFormHost>(),
                               [](CodeFormHost* s) { return of(s->form->qcell()->txfPhoneNum()); }),
              kWhole},
        Field{"InvoiceVin", 17, 'L', 'S', true,
              on<AddPiaoJuController>(made<AddPiaoJuController>(),
                                      [](AddPiaoJuController* s) { return of(s->chejiahaoTextField()); })},
        Field{"InvoiceCode", 10, 'A', 'B', true,
              on<AddPiaoJuController>(made<AddPiaoJuController>(),
                                      [](AddPiaoJuController* s) { return of(s->gouchemaTextField()); })},
        Field{"FollowUpNote", 140, QChar(u'记'), QChar(u'录'), true,
              on<AddNote>(newNote, [](AddNote* s) { return of(s->textview()); })},
        Field{"SmsTemplate", 280, QChar(u'您'), QChar(u'好'), true,
              on<AddOrEditTemplateViewController>(
                  newTemplate, [](AddOrEditTemplateViewController* s) { return of(s->TxfContent()); })},
        Field{"CalculatorPrice", 8, '1', '2', true,
              on<CalculatorsViewController>(calculator, calculatorField(1)), kRefused},
        Field{"CustomerName", 15, QChar(u'林'), QChar(u'海'), true,
              on<AddCustomer>([] { return new AddCustomer(someCustomer()); },
                              [](AddCustomer* s) { return of(s->txfName()); })},
        Field{"CustomerWeChat", 20, 'a', 'b', false,
              on<AddCustomer>([] { return new AddCustomer(someCustomer()); },
                              [](AddCustomer* s) { return of(s->txfWeChat()); })},
        Field{"CustomerBudget", 5, '1', '2', true,
              on<AddCustomer>([] { return new AddCustomer(someCustomer()); },
                              [](AddCustomer* s) { return of(s->txfBudget()); }),
              LimitInput::PasteRule::Cut, false}),
    [](const testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

} // namespace
