#include "kit/widgets/LimitInput.h"

#include "platform/foundation/Notification.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LimitInputTest, CutsCommittedTextToTheLimit) {
    struct Case {
        const char* name;
        QString text;
        std::optional<qint64> limit;
        bool composing;
        QString result;
    };
    const QString fifteen = "abcdefghijklmno";
    const QString emoji = QString::fromUtf8("😀");
    const QString thumbsUp = QString::fromUtf8("👍🏽"); // four units, one character
    const QString accented = QStringLiteral("e\u0301");     // two units, one character
    const Case cases[] = {
        {"paste over the limit", fifteen, 10, false, "abcdefghij"},
        {"exactly the limit", "abcdefghij", 10, false, "abcdefghij"},
        {"under the limit", "abc", 10, false, "abc"},
        {"limit 0", fifteen, 0, false, ""},
        {"no limit", fifteen, std::nullopt, false, fifteen},
        {"negative limit", fifteen, -1, false, fifteen},
        {"composing", QString::fromUtf8("你好zhong"), 3, true, QString::fromUtf8("你好zhong")},
        {"composition committed", QString::fromUtf8("你好中国"), 3, false, QString::fromUtf8("你好中")},
        {"emoji straddling the limit", "123456789" + emoji, 10, false, "123456789"},
        {"emoji before the limit", "12345678" + emoji + "x", 10, false, "12345678" + emoji},
        {"emoji at the start, limit 1", emoji + emoji, 1, false, ""},
        {"emoji with a skin tone straddling the limit", "12345" + thumbsUp, 7, false, "12345"},
        {"letter with its accent straddling the limit", "abc" + accented, 4, false, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInput::limitedText(c.text, c.limit, c.composing), c.result) << c.name;
    }
}

TEST(LimitInputTest, AnEditLandsAsFarAsTheTextAfterItFitsInWholeCharacters) {
    struct Case {
        const char* name;
        QString text;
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
    for (const auto& c : cases) {
        EXPECT_EQ(LimitInput::fitting(c.text, c.replaced, c.replacement, c.limit), c.lands) << c.name;
    }
}

TEST(LimitInputTest, TheSharedInstanceLimits) {
    EXPECT_EQ(&LimitInput::sharedInstance(), &LimitInput::sharedInstance());
    EXPECT_TRUE(LimitInput::sharedInstance().enableLimitCount());
}

TEST(LimitInputTest, AChangePostedByAFieldOrAViewCutsThatOneToItsLimit) {
    TextField field;
    TextView view;
    TextField unlimited;
    field.setValue(TextInput::LimitKey, 4);
    view.setValue(TextInput::LimitKey, 3);
    for (TextInput* input : std::initializer_list<TextInput*>{&field, &view, &unlimited}) {
        input->setText("abcdefgh");
    }
    const auto changed = [](const QString& name, QObject* object) {
        return Notification{name, QVariant::fromValue(object), {}};
    };
    LimitInput& limit = LimitInput::sharedInstance();
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, &field));
    limit.textViewDidChange(changed(TextInput::TextViewTextDidChangeNotification, &view));
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, &unlimited));
    limit.textFieldViewDidChange(changed(TextInput::TextFieldTextDidChangeNotification, nullptr));
    EXPECT_EQ(field.text(), "abcd");
    EXPECT_EQ(view.text(), "abc");
    EXPECT_EQ(unlimited.text(), "abcdefgh");
}

TEST(LimitInputTest, OnceLoadedTypingStopsAtTheLimit) {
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
    EXPECT_TRUE(waitFor([&] { return field->text() == "12345"; })) << qPrintable(field->text());
    QTest::keyClicks(view->findChild<QPlainTextEdit*>(), "xyz");
    EXPECT_TRUE(waitFor([&] { return view->text() == "xy"; })) << qPrintable(view->text());
}

} // namespace
