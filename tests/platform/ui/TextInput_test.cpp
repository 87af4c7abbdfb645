/*
 * Types, pastes and composes text in fields and views, and checks the resulting text, the reported
 * changes and who is asked beforehand. The first group runs the same tests on both kinds through
 * their shared interface; key and input method events go to the inner editor widget, and reports
 * come back through the notification centre. The gate tests put a callback before an insertion,
 * which may let it pass, shorten it or refuse it. The last test follows the focus between two
 * fields.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextEditGate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A text field or a text view behind the same questions.
struct Input {
    const char* name;
    // A function instead of a view, so that each test gets a fresh one, built when it runs and not
    // when the parameters are listed.
    std::function<View*()> make;
    // The two kinds report under different names, so the name travels with the factory.
    QString notification;
};

void PrintTo(const Input& input, std::ostream* out) {
    *out << input.name;
}

class TextInputs : public testing::TestWithParam<Input> {
protected:
    void SetUp() override {
        view = GetParam().make();
        view->setFrame(QRectF(10, 100, 300, 40));
        window.addSubview(view);
        window.makeKeyAndVisible();
        // A cast across to the interface, which both kinds implement beside being a View.
        input = dynamic_cast<TextInput*>(view);
        // The view wraps a Qt editor. Events are sent to that editor directly, since it is what
        // takes the keys.
        editor = view->findChild<QWidget*>();
        editor->setFocus();
        // Keeps the sender of every report, so a test can check the number of reports and that
        // they name the view itself, not its inner editor.
        NotificationCenter::defaultCenter().addObserver(
            &observer, GetParam().notification,
            [this](const Notification& note) { senders.append(note.object.value<QObject*>()); });
    }

    Window window;
    View* view = nullptr;
    TextInput* input = nullptr;
    QWidget* editor = nullptr;
    QObject observer;
    QList<QObject*> senders;
};

} // namespace

TEST_P(TextInputs, KeepOnlyTheLimitAmongAttachedValues) {
    input->setValue(QStringLiteral("limit"), 10);
    input->setValue(QStringLiteral("colour"), QStringLiteral("red"));
    EXPECT_EQ(input->value(QStringLiteral("limit")), QVariant(10));
    // An invalid value means the key was not stored; "limit" above shows that the same call does
    // keep the one it knows.
    EXPECT_FALSE(input->value(QStringLiteral("colour")).isValid());
}

TEST_P(TextInputs, TellTheNotificationCentreAboutTheUsersChangesOnly) {
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(input->text(), QStringLiteral("ab"));
    // Two keys are two changes, hence the view twice.
    EXPECT_EQ(senders, QList<QObject*>({view, view}));

    input->setText(QStringLiteral("set by code"));
    EXPECT_EQ(senders.size(), 2);
}

// While a change is reported, the text before it is known, also when the text was set by
// code before the change and when a rule told of the change sets the text again.
TEST_P(TextInputs, TellTheTextAsItWasBeforeTheUsersLatestChange) {
    input->setText(QStringLiteral("set"));
    QTest::keyClicks(editor, QStringLiteral("x"));
    // The earlier text stays readable after the report is over, not just during it.
    EXPECT_EQ(input->textBeforeChange(), QStringLiteral("set"));

    QList<QString> reportedBefore;
    QObject rule;
    NotificationCenter::defaultCenter().addObserver(&rule, GetParam().notification, [&](const Notification&) {
        reportedBefore.append(input->textBeforeChange());
        if (input->text().endsWith(u'y')) {
            // This runs inside the report of the user's change. As text set in code is not
            // reported, the rule does not call itself again.
            input->setText(QStringLiteral("reset"));
        }
    });
    // y turns "setx" into "setxy", and the rule replaces that by "reset". z is then typed after
    // it, so the text before that change is "reset", not "setxy".
    QTest::keyClicks(editor, QStringLiteral("yz"));
    EXPECT_EQ(reportedBefore, QList<QString>({QStringLiteral("setx"), QStringLiteral("reset")}));
    EXPECT_EQ(input->text(), QStringLiteral("resetz"));
}

TEST_P(TextInputs, KnowWhenACompositionIsUnderWay) {
    // Text being composed is shown by the editor but is not yet part of its content, so text()
    // stays empty.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(editor, &composing);
    EXPECT_TRUE(input->hasMarkedText());
    EXPECT_EQ(input->text(), QString());

    // An event without composing text ends the composition, and its commit string becomes content.
    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(editor, &committing);
    EXPECT_FALSE(input->hasMarkedText());
    EXPECT_EQ(input->text(), QStringLiteral("中"));
    // How many reports a composition causes is left open; one must have come.
    EXPECT_FALSE(senders.isEmpty()) << "committing is a change of the user's";
}

INSTANTIATE_TEST_SUITE_P(FieldAndView, TextInputs,
                         testing::Values(Input{"field", [] { return static_cast<View*>(new TextField); },
                                               TextInput::TextFieldTextDidChangeNotification},
                                         Input{"view", [] { return static_cast<View*>(new TextView); },
                                               TextInput::TextViewTextDidChangeNotification}),
                         [](const testing::TestParamInfo<Input>& info) {
                             return std::string(info.param.name);
                         });

TEST(TextEditGateTest, AsksWithTheReplacedRangeAndTheInsertedTextAndARefusalKeepsTheText) {
    Window window;
    auto* field = new TextField(QRectF(10, 100, 300, 40));
    window.addSubview(field);
    window.makeKeyAndVisible();
    field->setText("abcdef");
    struct Asked {
        int location;
        int length;
        QString text;
    };
    QList<Asked> asked;
    // The callback reads this by reference, so the test can change the answer without installing
    // the gate again.
    bool allow = true;
    TextEditGate::install(field, [&](TextEditGate::Range range, const QString& text) {
        asked.append({range.location, range.length, text});
        return allow;
    });

    field->editor()->setCursorPosition(2);
    QTest::keyClicks(field->editor(), "x");
    ASSERT_EQ(asked.size(), 1);
    // With nothing selected the range is the cursor's position with length 0, as it stands before
    // the insertion.
    EXPECT_EQ(asked.at(0).location, 2);
    EXPECT_EQ(asked.at(0).length, 0);
    EXPECT_EQ(asked.at(0).text, "x");
    EXPECT_EQ(field->text(), "abxcdef");

    allow = false;
    // Selects "bxc" in "abxcdef", so the range in question is what the new text would replace.
    field->editor()->setSelection(1, 3);
    QTest::keyClicks(field->editor(), "y");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(1).location, 1);
    EXPECT_EQ(asked.at(1).length, 3);
    EXPECT_EQ(field->text(), "abxcdef") << "refused";

    // The refused key left the selection in place, so this removes "bxc" as a whole and leaves
    // "adef".
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    EXPECT_EQ(asked.size(), 2) << "a deletion is not asked about";
    EXPECT_EQ(field->text(), "adef");
}

// Whatever way the text comes (a paste, an input method's commit), what the gate shapes is
// what lands, in a field or a view, and the change is reported like a typed one.
TEST(TextEditGateTest, WhatTheShapeKeepsIsWhatLandsAndAnEmptyShapeRefusesTheEdit) {
    Window window;
    auto* field = new TextField(QRectF(10, 100, 300, 40));
    auto* view = new TextView(QRectF(10, 200, 300, 100));
    window.addSubview(field);
    window.addSubview(view);
    window.makeKeyAndVisible();
    QList<QString> asked;
    // What this returns is inserted in place of the offered text: "abcd" goes in as "ab" and "xyz"
    // as "xy", which makes "abxy".
    const auto firstTwo = [&asked](TextEditGate::Range, const QString& text, TextEditGate::Entry) {
        asked.append(text);
        return text.left(2);
    };
    TextEditGate::shape(field, firstTwo);
    TextEditGate::shape(view, firstTwo);
    int changes = 0;
    QObject::connect(field, &TextField::textDidChange, [&changes] { ++changes; });

    for (QWidget* editor : {static_cast<QWidget*>(field->editor()), static_cast<QWidget*>(view->editor())}) {
        QGuiApplication::clipboard()->setText("abcd");
        QTest::keySequence(editor, QKeySequence::Paste);
        // One event carries both a commit and the next composing text, so shaping the commit must
        // not lose the "pin" that is still being composed.
        QInputMethodEvent commit(QStringLiteral("pin"), {});
        commit.setCommitString("xyz");
        QCoreApplication::sendEvent(editor, &commit);
    }
    EXPECT_EQ(field->text(), "abxy");
    EXPECT_EQ(view->text(), "abxy");
    EXPECT_TRUE(field->hasMarkedText()) << "the composition under way goes on";
    EXPECT_EQ(changes, 2) << "the paste and the commit, each reported as typed";

    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(asked.last(), "\n") << "a new line in a view is asked about";

    // Setting a shape again takes the place of the earlier one; otherwise "q", being short enough,
    // would go in.
    TextEditGate::shape(field,
                        [](TextEditGate::Range, const QString&, TextEditGate::Entry) { return QString(); });
    field->editor()->setSelection(0, 2);
    QTest::keyClicks(field->editor(), "q");
    EXPECT_EQ(field->text(), "abxy") << "refused";
    // A refusal has to come before the selected text is removed, not after.
    EXPECT_EQ(field->editor()->selectedText(), "ab") << "the selection stays";
}

// Keys whose text starts with a character that is not printable by itself insert it all the
// same: a joiner or a direction mark (format characters, inserted even under Ctrl) and an emoji
// given as a surrogate pair. The gate is asked about each, so at the start of a full field or
// view, where the gate lets nothing in, the text stays as it was.
TEST(TextEditGateTest, FormatCharacterAndEmojiKeysAreInsertionsToo) {
    Window window;
    auto* field = new TextField(QRectF(10, 100, 300, 40));
    auto* view = new TextView(QRectF(10, 200, 300, 100));
    window.addSubview(field);
    window.addSubview(view);
    window.makeKeyAndVisible();
    QList<QString> asked;
    const auto full = [&asked](TextEditGate::Range, const QString& text, TextEditGate::Entry) {
        asked.append(text);
        return QString();
    };
    TextEditGate::shape(field, full);
    TextEditGate::shape(view, full);
    const struct {
        const char* name;
        QString text;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"joiner", QString(QChar(0x200D)), Qt::NoModifier},
        {"right-to-left mark", QString(QChar(0x200F)), Qt::NoModifier},
        {"joiner under Ctrl", QString(QChar(0x200D)), Qt::ControlModifier},
        {"emoji", QString::fromUtf8("😀"), Qt::NoModifier},
    };
    const QString text = QStringLiteral("full");
    for (TextInput* input : std::initializer_list<TextInput*>{field, view}) {
        // The casts give both branches one type, as the two editors are different widget classes.
        QWidget* editor = input == field ? static_cast<QWidget*>(field->editor()) : view->editor();
        const char* where = input == field ? " in a field" : " in a view";
        for (const auto& key : keys) {
            // Done before the cursor is placed, since setting the text can move it. At the start,
            // an insertion that slipped through would change the text.
            input->setText(text);
            if (input == field) {
                field->editor()->setCursorPosition(0);
            } else {
                view->editor()->moveCursor(QTextCursor::Start);
            }
            asked.clear();
            // The key code says nothing here, so whether this is an insertion has to be told from
            // the text it carries.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, key.text, key.modifiers);
            // One question per key, with its text whole: the emoji's two code units must not be
            // asked about separately.
            EXPECT_EQ(asked, QList<QString>{key.text}) << key.name << where;
            EXPECT_EQ(input->text(), text) << key.name << where;
        }
    }
}

TEST(TextFieldFocus, AFieldEditsOnlyWhenAskedAndNotWhenAnotherFieldHides) {
    Window window;
    auto* first = new TextField(QRectF(10, 100, 300, 40));
    auto* second = new TextField(QRectF(10, 150, 300, 40));
    window.addSubview(first);
    window.addSubview(second);
    window.makeKeyAndVisible();
    window.activateWindow();
    // Qt gives the keyboard focus to widgets of the active window, so without this wait the focus
    // checks would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int began = 0;
    QObject::connect(second, &TextField::editingDidBegin, [&began] { ++began; });

    first->becomeFirstResponder();
    ASSERT_TRUE(first->isFirstResponder());
    // When a focused widget is hidden, Qt passes the focus on to the next one that accepts it.
    // Here that must not start editing in the second field.
    first->setHidden(true);
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_EQ(began, 0);

    second->becomeFirstResponder();
    EXPECT_TRUE(second->isFirstResponder());
    // The explicit request does start editing, which also shows that the counter at 0 above was
    // connected and working.
    EXPECT_EQ(began, 1);
}
