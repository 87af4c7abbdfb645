#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A text field or a text view behind the same questions.
struct Input {
    const char* name;
    std::function<View*()> make;
    QString notification;
};

void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

class TextInputs : public testing::TestWithParam<Input> {
protected:
    void SetUp() override {
        view = GetParam().make();
        view->setFrame(QRectF(10, 100, 300, 40));
        window.addSubview(view);
        window.makeKeyAndVisible();
        input = dynamic_cast<TextInput*>(view);
        editor = view->findChild<QWidget*>();
        editor->setFocus();
        NotificationCenter::defaultCenter().addObserver(&observer, GetParam().notification,
                                                        [this](const Notification& note) {
                                                            senders.append(note.object.value<QObject*>());
                                                        });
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
    EXPECT_FALSE(input->value(QStringLiteral("colour")).isValid());
}

TEST_P(TextInputs, TellTheNotificationCentreAboutTheUsersChangesOnly) {
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(input->text(), QStringLiteral("ab"));
    EXPECT_EQ(senders, QList<QObject*>({view, view}));

    input->setText(QStringLiteral("set by code"));
    EXPECT_EQ(senders.size(), 2);
}

TEST_P(TextInputs, KnowWhenACompositionIsUnderWay) {
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(editor, &composing);
    EXPECT_TRUE(input->hasMarkedText());
    EXPECT_EQ(input->text(), QString());

    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(editor, &committing);
    EXPECT_FALSE(input->hasMarkedText());
    EXPECT_EQ(input->text(), QStringLiteral("中"));
    EXPECT_FALSE(senders.isEmpty()) << "committing is a change of the user's";
}

INSTANTIATE_TEST_SUITE_P(
    FieldAndView, TextInputs,
    testing::Values(Input{"field", [] { return static_cast<View*>(new TextField); },
                          TextInput::TextFieldTextDidChangeNotification},
                    Input{"view", [] { return static_cast<View*>(new TextView); },
                          TextInput::TextViewTextDidChangeNotification}),
    [](const testing::TestParamInfo<Input>& info) { return std::string(info.param.name); });
