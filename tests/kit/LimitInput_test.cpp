/*
 * Checks the length limit on text inputs, from pure functions up to real keys. limitedText works
 * after a change: it compares the old and new text and shortens only what was brought in. fitting
 * works before an edit: it says how much of a replacement may land. The later tests attach limits
 * to fields and views, first calling the change handlers by hand and then, after load(), letting
 * typed keys and input-method commits run into them. Lengths are in UTF-16 units, yet a cut never
 * falls inside a character.
 */
#include "kit/widgets/LimitInput.h"

#include "platform/foundation/Notification.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What was there before has priority over what arrived. With "01234567" turned into "01abc234567"
// and a limit of 10, the text is one unit too long, so "abc" loses its last letter and the tail
// "234567" stays.
TEST(LimitInputTest, CutsWhatAChangeBroughtToTheLimitAndNothingElse) {
    struct Case {
        const char* name;
        QString before;
        QString text;
        // No value and a negative number both mean no limit, while 0 is a real limit that leaves
        // nothing.
        std::optional<qint64> limit;
        // While an input method is composing nothing is cut, since the text is not final; the
        // limit is applied once it is committed.
        bool composing;
        QString result;
    };
    const QString fifteen = "abcdefghijklmno";
    // One character but two units, so after nine digits with a limit of 10 it would be split, and
    // is dropped whole.
    const QString emoji = QString::fromUtf8("😀");
    const QString thumbsUp = QString::fromUtf8("👍🏽"); // four units, one character
    const QString accented = QStringLiteral("e\u0301");     // two units, one character
    // Here the old text decides the result as much as the limit. A text already too long is not
    // shortened to the limit: deleting one letter from twelve leaves eleven, and only newly typed
    // letters are taken out again.
    const Case cases[] = {
        {"paste over the limit", "", fifteen, 10, false, "abcdefghij"},
        {"exactly the limit", "", "abcdefghij", 10, false, "abcdefghij"},
        {"under the limit", "", "abc", 10, false, "abc"},
        {"limit 0", "", fifteen, 0, false, ""},
        {"no limit", "", fifteen, std::nullopt, false, fifteen},
        {"negative limit", "", fifteen, -1, false, fifteen},
        {"composing", "", QString::fromUtf8("你好zhong"), 3, true, QString::fromUtf8("你好zhong")},
        {"composition committed", "", QString::fromUtf8("你好中国"), 3, false, QString::fromUtf8("你好中")},
        {"emoji straddling the limit", "", "123456789" + emoji, 10, false, "123456789"},
        {"emoji before the limit", "", "12345678" + emoji + "x", 10, false, "12345678" + emoji},
        {"emoji at the start, limit 1", "", emoji + emoji, 1, false, ""},
        {"emoji with a skin tone straddling the limit", "", "12345" + thumbsUp, 7, false, "12345"},
        {"letter with its accent straddling the limit", "", "abc" + accented, 4, false, "abc"},
        {"a paste at the start keeps what was there", "0123456789", "abc0123456789", 10, false, "0123456789"},
        {"a paste in the middle is cut, the end stays", "01234567", "01abc234567", 10, false, "01ab234567"},
        {"an emoji in the middle of a full text", "0123456789", "01234" + emoji + "56789", 10, false,
         "0123456789"},
        {"an emoji after one that was there", "012345678" + emoji, "012345678" + emoji + emoji, 10, false,
         "012345678" + emoji},
        {"over the limit already: a deletion keeps the rest", "abcdefghijkl", "abcdefghijk", 10, false,
         "abcdefghijk"},
        {"over the limit already: what is typed goes", "abcdefghijkl", "abcdefxghijkl", 10, false,
         "abcdefghijkl"},
        {"a selection replaced by a longer text", "0123456789", "0xyz3456789", 10, false, "0xy3456789"},
        // Two emoji that share their first unit (or their second) differ in only one unit of
        // a pair: what the change brought is the whole new emoji, never half of one.
        {"over the limit already: an emoji over one of the same first unit", "abcd" + emoji,
         "abcd" + QString::fromUtf8("😁"), 5, false, "abcd"},
        {"over the limit already: an emoji over one of the same second unit", emoji + "abcd",
         QString::fromUtf8("🈀") + "abcd", 5, false, "abcd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInput::limitedText(c.before, c.text, c.limit, c.composing), c.result) << c.name;
    }
}

// The room is the limit less what remains beside the replaced range. For "abcde" with three units
// replaced and a limit of 5, two remain, so three of "xyzw" land.
TEST(LimitInputTest, AnEditLandsAsFarAsTheTextAfterItFitsInWholeCharacters) {
    struct Case {
        const char* name;
        QString text;
        // Start and length in units; length 0 is a bare cursor, where a full text has no room at
        // all.
        TextEditGate::Range replaced;
        QString replacement;
        qint64 limit;
        QString lands;
    };
    const QString emoji = QString::fromUtf8("😀");
    const Case cases[] = {
        {"room for all", "abc", {3, 0}, "de", 5, "de"},
        {"full, at the cursor", "abcde", {5, 0}, "f", 5, ""},
        {"full, over a selection", "abcde", {1, 1}, "x", 5, "x"},
        {"full, over a longer selection", "abcde", {0, 3}, "xyzw", 5, "xyz"},
        {"a paste cut to the room", "abc", {3, 0}, "defgh", 5, "de"},
        {"an emoji in one unit of room", "abcd", {4, 0}, emoji, 5, ""},
        {"an emoji over one selected unit of a full text", "abcde", {2, 1}, emoji, 5, ""},
        {"a letter, then an emoji that does not fit", "abc", {3, 0}, "x" + emoji, 5, "x"},
        {"limit 0", "", {0, 0}, "a", 0, ""},
        {"a negative limit never cuts", "abc", {3, 0}, "def", -1, "def"},
        {"over the limit already, a selection replaced by less", "abcdefg", {0, 4}, "x", 5, "x"},
    };
    // The result is only the part that lands, not the whole text. An emoji over one selected unit
    // of a full text has room 1 but needs 2, so nothing lands.
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInput::fitting(c.text, c.replaced, c.replacement, c.limit), c.lands) << c.name;
    }
}

TEST(LimitInputTest, TheSharedInstanceLimits) {
    EXPECT_EQ(&LimitInput::sharedInstance(), &LimitInput::sharedInstance());
    EXPECT_TRUE(LimitInput::sharedInstance().enableLimitCount());
}

// The handlers are called directly here, so the cut does not depend on load(). Each must act on
// the object named in the notification and on no other input.
TEST(LimitInputTest, AChangePostedByAFieldOrAViewCutsThatOneToItsLimit) {
    TextField field;
    TextView view;
    TextField unlimited;
    // Given no limit, so it shows that an input without one passes through the same handler
    // unchanged.
    field.setValue(TextInput::LimitKey, 4);
    view.setValue(TextInput::LimitKey, 3);
    for (TextInput* input : std::initializer_list<TextInput*>{&field, &view, &unlimited}) {
        input->setText("abcdefgh");
    }
    // The parameter type turns a field or view into a QObject pointer before it is wrapped, so the
    // variant holds that one type for both.
    const auto changed = [](const QString& name, QObject* object) {
        return Notification{name, QVariant::fromValue(object), {}};
    };
    LimitInput& limit = LimitInput::sharedInstance();
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, &field));
    limit.textViewDidChange(changed(TextInput::TextViewTextDidChangeNotification, &view));
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, &unlimited));
    // A notification without an object must be harmless: nothing is changed by it.
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, nullptr));
    EXPECT_EQ(field.text(), "abcd");
    EXPECT_EQ(view.text(), "abc");
    EXPECT_EQ(unlimited.text(), "abcdefgh");
}

TEST(LimitInputTest, OnceLoadedTypingStopsAtTheLimit) {
    // Loading twice must have the same effect as once, since several tests in the same process
    // call it.
    LimitInput::load();
    LimitInput::load();
    Window window;
    window.makeKeyAndVisible();
    auto* field = new TextField(QRectF(10, 100, 300, 40));
    field->setValue(TextInput::LimitKey, 5);
    auto* view = new TextView(QRectF(10, 200, 300, 100));
    view->setValue(TextInput::LimitKey, 2);
    window.addSubview(field);
    window.addSubview(view);

    Ui::typeInto(field, "1234567");
    // The text is polled rather than read once, so a cut that arrives with a later event still
    // counts; the message shows the text if it never does.
    EXPECT_TRUE(waitFor([&] { return field->text() == "12345"; })) << qPrintable(field->text());
    // Keys have to go to the editing widget inside the view, as that is what handles them.
    QTest::keyClicks(view->findChild<QPlainTextEdit*>(), "xyz");
    EXPECT_TRUE(waitFor([&] { return view->text() == "xy"; })) << qPrintable(view->text());
}

// A key or an input method's commit into a field or a view holding "0123456789", at its start,
// middle and end: the edit lands whole when the text after it fits, else the text stays as it
// was. Keys whose text begins with a character that is not printable as such (an emoji as a
// surrogate pair, a joiner, a direction mark, a private-use character, a tab) are edits too.
TEST(LimitInputTest, AKeyOrACommitLandsWholeOrNotAtAll) {
    LimitInput::load();
    // The replacement numbers are used for commits only and are relative to the cursor: -1 and 1
    // mean the one character before it.
    struct Edit {
        const char* name;
        QString text;
        bool commit;
        int replacementStart;
        int replacementLength;
    };
    const QString emoji = QString::fromUtf8("😀");
    const Edit edits[] = {
        {"letter key", "x", false, 0, 0},
        {"emoji key", emoji, false, 0, 0},
        {"joiner key", QString(QChar(0x200D)), false, 0, 0},
        {"direction mark key", QString(QChar(0x200F)), false, 0, 0},
        {"private-use key", QString(QChar(0xE000)), false, 0, 0},
        {"tab key", "\t", false, 0, 0},
        {"commit", "x", true, 0, 0},
        {"emoji commit", emoji, true, 0, 0},
        {"commit over the character before", "x", true, -1, 1},
        {"emoji commit over the character before", emoji, true, -1, 1},
    };
    const QString before = "0123456789";
    Window window;
    window.makeKeyAndVisible();
    // Room 0 is a full text and room 2 is exactly enough for an emoji. In the full text "x" over
    // the character before still lands, 10 - 1 + 1 = 10, but an emoji there would make 11 and is
    // refused.
    for (const int room : {0, 2}) {
        auto* field = new TextField(QRectF(10, 100, 300, 40));
        auto* view = new TextView(QRectF(10, 200, 300, 100));
        window.addSubview(field);
        window.addSubview(view);
        LimitInput::limit(field, int(before.size()) + room);
        LimitInput::limit(view, int(before.size()) + room);
        for (TextInput* input : std::initializer_list<TextInput*>{field, view}) {
            const bool isView = input == view;
            QWidget* editor = isView ? static_cast<QWidget*>(view->editor()) : field->editor();
            for (const Edit& edit : edits) {
                for (const int at : {0, 5, 10}) {
                    // The text is reset before the cursor is placed, because replacing the text
                    // can move the cursor.
                    input->setText(before);
                    if (isView) {
                        // textCursor() gives a copy, so the moved cursor has no effect until it is
                        // set back on the editor.
                        QTextCursor cursor = view->editor()->textCursor();
                        cursor.setPosition(at);
                        view->editor()->setTextCursor(cursor);
                    } else {
                        field->editor()->setCursorPosition(at);
                    }
                    if (edit.commit) {
                        QInputMethodEvent event;
                        event.setCommitString(edit.text, edit.replacementStart, edit.replacementLength);
                        // sendEvent delivers at once, so the text can be compared right after it
                        // without waiting.
                        QCoreApplication::sendEvent(editor, &event);
                    } else {
                        // An unknown key code makes the attached text the only thing the editor
                        // can go by; the tab is sent with its own key.
                        const Qt::Key key = edit.text == "\t" ? Qt::Key_Tab : Qt::Key_unknown;
                        QTest::sendKeyEvent(QTest::Click, editor, key, edit.text, Qt::NoModifier);
                    }
                    // With the cursor at 5 and a start of -1 the edit begins at 4, giving
                    // "0123x56789". At 0 the start is held to 0 and the length still counts, so
                    // the expected text is "x123456789".
                    const int from = std::max(0, at + edit.replacementStart);
                    const QString whole =
                        before.left(from) + edit.text + before.mid(from + edit.replacementLength);
                    // A line takes no tab: the key moves nothing into it.
                    const bool lands = whole.size() <= before.size() + room && (isView || edit.text != "\t");
                    EXPECT_EQ(input->text(), lands ? whole : before)
                        << edit.name << " at " << at << (isView ? " in a view" : " in a field")
                        << " with room " << room;
                }
            }
        }
        // Both inputs are removed so the next room starts with new ones and no leftover limit.
        delete field;
        delete view;
    }
}

} // namespace
