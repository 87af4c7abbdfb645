/*
 * Drives the template editor by finger and input method, and follows a save from the typed text
 * through the AddTemplate request to the template file. A test opens the editor on the stack,
 * commits text, taps the right button and then looks at the prompt, the request and the file. An
 * accepted save pops the editor, so the tabs being on top again is the sign that it is done; a
 * refused or blank one leaves the editor where it was. The file is removed before each test, so
 * the counts and places in it start from nothing.
 */
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/FileOperation.h"
#include "platform/ui/BarButtonItem.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <QFile>

#include <gtest/gtest.h>

namespace {

class TemplateEditor : public CustomerDetailFixture {
protected:
    // The demo sign-in hands over the server's templates; these tests start from none.
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        // Has to come after the base set-up, whose sign-in writes this file. Only the file goes;
        // the templates the server holds are left as they are.
        QFile::remove(FileOperation::templateFilePath());
    }

    // The values are set before the push, so they are in place when the editor is laid out. The
    // defaults suit a new template, whose save is expected to carry templateid 0.
    AddOrEditTemplateViewController* openEditor(bool isNew, int index = 0, qint64 id = 0,
                                                const QString& text = QString()) {
        auto* editor = new AddOrEditTemplateViewController;
        editor->setIsNew(isNew);
        editor->setEditIndex(index);
        editor->setMsgId(id);
        editor->setText(text);
        stack->pushViewController(editor, false);
        window.layoutIfNeeded();
        return editor;
    }

    // What the input method commits in one go, as a paste does.
    static void commit(AddOrEditTemplateViewController* editor, const QString& text) {
        Finger::tap(editor->TxfContent());
        // With the cursor at the end the commit adds to the text the editor opened with: "模板2" and
        // a commit of "改" give "模板2改".
        editor->TxfContent()->editor()->moveCursor(QTextCursor::End);
        // The whole text arrives as one change instead of key by key, so the limit has to cut a
        // single long insertion. sendEvent delivers it before returning, and the caller can check
        // the text at once.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor->TxfContent()->editor(), &event);
    }

    // Saves `text` as a new template and waits until the editor is gone.
    bool add(const QString& text) {
        AddOrEditTemplateViewController* editor = openEditor(true);
        commit(editor, text);
        Finger::tap(editor->rightButton()->customView());
        // False when the editor is still on top as the wait runs out. The editor must have been
        // opened straight above the tabs for this to hold.
        return waitFor([&] { return stack->topViewController() == tabs; });
    }

    // Reads the file afresh at each call, so it shows what was saved and not what a screen holds.
    static QStringList contents() {
        QStringList texts;
        for (const QVariant& entry : FileOperation::loadMessages()) {
            texts.append(entry.toMap().value("content").toString());
        }
        return texts;
    }

    QList<FakeRequest> saves() const { return server.receivedRequests("AddTemplate"); }
};

TEST_F(TemplateEditor, BlanksAndLineBreaksOnlyAreNotSent) {
    AddOrEditTemplateViewController* editor = openEditor(true);
    commit(editor, QStringLiteral("  \n \n  "));
    Finger::tap(editor->rightButton()->customView());
    // No wait is needed: the blank text is turned down on the spot, without a request to the
    // server.
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("请填写内容"));
    EXPECT_EQ(prompt()->showForTime, AddOrEditTemplateViewController::kPromptSeconds);
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(stack->topViewController(), editor);
}

TEST_F(TemplateEditor, AnInnerLineBreakIsSavedAsABlankAndTheTrailingOneIsDropped) {
    EXPECT_TRUE(FileOperation::loadMessages().isEmpty()) << "no list before the first add";
    AddOrEditTemplateViewController* editor = openEditor(true);
    commit(editor, QStringLiteral("周末到店\n试驾星驰岚途\n"));
    ScreenShots::save(&window, QStringLiteral("detail-template-editor"));
    Finger::tap(editor->rightButton()->customView());
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == tabs; }));
    ASSERT_EQ(saves().size(), 1);
    // Of the two line breaks, the one between the words becomes a single blank and the last one
    // disappears.
    EXPECT_EQ(saves().first().param("content"), QStringLiteral("周末到店 试驾星驰岚途"));
    EXPECT_EQ(saves().first().param("templateid"), QStringLiteral("0"));
    EXPECT_EQ(saves().first().param("type"), QStringLiteral("2"));
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("保存成功"));
    const QVariantList stored = FileOperation::loadMessages();
    ASSERT_EQ(stored.size(), 1) << "the first add creates the list";
    EXPECT_EQ(stored.first().toMap().value("content").toString(), QStringLiteral("周末到店 试驾星驰岚途"));
    // The id is kept as a string, unlike the numeric ids of a list left by the sign-in, so readers
    // of the file have to take both.
    EXPECT_EQ(stored.first().toMap().value("id").typeId(), QMetaType::QString);
    // The request carried 0, so a positive id shows that the stored entry did not simply keep the
    // id that was sent.
    EXPECT_GT(stored.first().toMap().value("id").toString().toLongLong(), 0);
}

TEST_F(TemplateEditor, APasteOf300CharactersKeeps280) {
    AddOrEditTemplateViewController* editor = openEditor(true);
    commit(editor, QString(300, QLatin1Char('a')));
    // The last 20 of the 300 characters are dropped, and the counter shows the length after the
    // cut.
    EXPECT_EQ(editor->TxfContent()->text().size(), AddOrEditTemplateViewController::kTextLimit);
    EXPECT_EQ(editor->LabCurrentNum()->text(), QStringLiteral("280"));
}

TEST_F(TemplateEditor, AnEditKeepsItsPlaceANewTemplateGoesLastAndTheTwentiethIsAccepted) {
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(add(QStringLiteral("模板%1").arg(n)));
    }
    // The id is read back from the file because it was given during the add and the test cannot
    // know it beforehand.
    const QVariantMap second = FileOperation::loadMessages().at(1).toMap();
    AddOrEditTemplateViewController* editor =
        openEditor(false, 1, second.value("id").toLongLong(), second.value("content").toString());
    EXPECT_EQ(editor->TxfContent()->text(), QStringLiteral("模板2"));
    commit(editor, QStringLiteral("改"));
    Finger::tap(editor->rightButton()->customView());
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == tabs; }));
    // The three adds sent requests of their own, so the edit's is the last of four.
    EXPECT_EQ(saves().last().param("templateid"), second.value("id").toString());
    EXPECT_EQ(contents(), (QStringList{"模板1", "模板2改", "模板3"}));

    // These 17 adds join the three templates already there; the edit replaced an entry and added
    // none, which makes 20.
    for (int n = 4; n <= 20; ++n) {
        ASSERT_TRUE(add(QStringLiteral("模板%1").arg(n)));
    }
    EXPECT_EQ(contents().size(), 20);
    EXPECT_EQ(contents().last(), QStringLiteral("模板20"));
}

TEST_F(TemplateEditor, ARefusedSaveShowsTheMessageAndKeepsTheEditorAndTheList) {
    server.setFault("AddTemplate", FakeFault::refusal(1, QStringLiteral("模板保存失败")));
    AddOrEditTemplateViewController* editor = openEditor(true);
    commit(editor, QStringLiteral("欢迎到店"));
    Finger::tap(editor->rightButton()->customView());
    // The wait is for the refusal's own text, which can only show once the server's answer is in.
    ASSERT_TRUE(waitFor([&] { return prompt() && prompt()->subInfo.toString() == QStringLiteral("模板保存失败"); }));
    EXPECT_EQ(prompt()->showForTime, AddOrEditTemplateViewController::kPromptSeconds);
    EXPECT_EQ(stack->topViewController(), editor);
    EXPECT_EQ(editor->TxfContent()->text(), QStringLiteral("欢迎到店"));
    // The file is still empty because a template is written to it only after the server has
    // accepted it.
    EXPECT_TRUE(FileOperation::loadMessages().isEmpty());
}

} // namespace
