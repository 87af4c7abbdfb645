/*
 * Checks the list of templates against the three places that hold them: the template file, the
 * array the list shows and the fake server. Each template has a section of its own with one row,
 * so section numbers stand for places in the list. A tap on a row or on the add button pushes the
 * editor, and the list reads the file again when it comes back on top. A delete takes the row away
 * first and the file's entry after the server's answer, so the list and the file differ in
 * between, and entries have to be matched by id and not by place.
 */
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/FileOperation.h"
#include "detail/TemplateTableViewCell.h"
#include "detail/TemplateViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The salesperson's list as the sign-in leaves it: numeric ids, the server holding the same.
const QList<std::pair<qint64, QString>> kTemplates{
    {7001, QStringLiteral("您好，星驰岚途本周末到店试驾有礼，欢迎预约。")},
    {7002, QStringLiteral("岳川新款已到店，现车充足，欢迎来店品鉴。")},
    {7003, QStringLiteral("北辰全系置换补贴最高一万元，详情请来电咨询。")},
};

class TemplateList : public CustomerDetailFixture {
protected:
    // The demo sign-in hands over the server's templates; these tests start from none.
    void SetUp() override {
        CustomerDetailFixture::SetUp();
        QFile::remove(FileOperation::templateFilePath());
    }

    // Fills both sides with the same ids, so an edit or a delete made from the list names a
    // template the server knows. The file must be written before the list is opened for the rows
    // to be there.
    void seed() {
        QVariantList entries;
        server.withData([](FakeData& data) {
            for (const auto& [id, content] : kTemplates) {
                data.templates.append({id, kMe, 2, content});
            }
        });
        for (const auto& [id, content] : kTemplates) {
            entries.append(FileOperation::entry(id, content));
        }
        ASSERT_TRUE(FileOperation::saveMessages(entries));
    }

    TemplateViewController* open() {
        // The list is handed to the stack, and the layout that follows makes the table build its
        // rows before a test asks for a cell.
        auto* list = new TemplateViewController;
        stack->pushViewController(list, false);
        window.layoutIfNeeded();
        return list;
    }

    // Null when the table gives no cell for that section or one of another class, so callers check
    // before they use it.
    TemplateTableViewCell* row(TemplateViewController* list, int section) const {
        return qobject_cast<TemplateTableViewCell*>(
            list->tableView()->cellForRowAtIndexPath(IndexPath{section, 0}));
    }

    // Swipes the row open and taps its "删除".
    void swipeDelete(TemplateViewController* list, int section) {
        TemplateTableViewCell* cell = row(list, section);
        ASSERT_NE(cell, nullptr);
        // The finger goes down 300 points from the cell's left edge at half its height and moves
        // 280 to the left, ending at 20, far enough to open the button.
        const QPointF from = cell->mapTo(list->tableView(), QPoint(300, int(cell->frame().height() / 2)));
        Finger::drag(list->tableView(), from, from + QPointF(-280, 0));
        window.layoutIfNeeded();
        // The button has to be fully open before it is pressed, because the press finds it by its
        // text in the window.
        ASSERT_EQ(cell->swipeState(), SwipeState::ShowingRightButtons);
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("删除")));
    }

    // The editor the list pushed, once its slide-in has run.
    AddOrEditTemplateViewController* pushedEditor() {
        // Moves the test's clock past the slide-in; the editor is taken as the top controller only
        // after that.
        Clock::advance(1);
        window.layoutIfNeeded();
        return top<AddOrEditTemplateViewController>();
    }

    static QStringList stored() {
        QStringList texts;
        for (const QVariant& entry : FileOperation::loadMessages()) {
            texts.append(entry.toMap().value("content").toString());
        }
        return texts;
    }

    // Reads the list's own array, which runs ahead of the file while a delete is unanswered;
    // stored() gives the file's side.
    static QStringList shownTexts(TemplateViewController* list) {
        QStringList texts;
        for (const QVariant& entry : list->templateArray()) {
            texts.append(entry.toMap().value("content").toString());
        }
        return texts;
    }

    QList<FakeRequest> deletes() const { return server.receivedRequests("DeleteTemplate"); }
};

TEST_F(TemplateList, WithoutAFileTheListIsEmptyAndTheFirstAddCreatesIt) {
    TemplateViewController* list = open();
    EXPECT_EQ(list->title(), QStringLiteral("短信模板"));
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    ScreenShots::save(&window, QStringLiteral("detail-template-list-empty"));

    Finger::tap(list->addButton());
    auto* editor = pushedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNew());
    // Sets the text directly, since what is tested here is the way back to the list and not the
    // typing.
    editor->TxfContent()->setText(QStringLiteral("凌云新车上市，欢迎到店"));
    Finger::tap(editor->rightButton()->customView());
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == list; }));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("凌云新车上市，欢迎到店")});
    EXPECT_EQ(list->tableView()->numberOfSections(), 1) << "the list reads the file again when it shows";
}

TEST_F(TemplateList, RowsAreNumberedInFileOrderAndAnEditKeepsItsPlace) {
    seed();
    TemplateViewController* list = open();
    ASSERT_EQ(list->tableView()->numberOfSections(), 3);
    for (int section = 0; section < 3; ++section) {
        TemplateTableViewCell* cell = row(list, section);
        ASSERT_NE(cell, nullptr);
        // The number comes from the row's place and not from the template: section 0 is "模板1"
        // whatever its id.
        EXPECT_EQ(cell->lbTitle()->text(), QStringLiteral("模板%1").arg(section + 1));
        EXPECT_EQ(cell->lbContent()->text(), kTemplates.at(section).second);
        // The drawn height has to match the one worked out from the content, or a long text would
        // be cut off or leave a gap.
        EXPECT_EQ(cell->frame().height(),
                  TemplateTableViewCell::heightForContent(kTemplates.at(section).second));
    }
    ScreenShots::save(&window, QStringLiteral("detail-template-list"));

    Finger::tap(row(list, 1));
    auto* editor = pushedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isNew());
    // The second row must hand its own id to the editor, since the save names the template to the
    // server by it.
    EXPECT_EQ(editor->msgId(), 7002);
    EXPECT_EQ(editor->TxfContent()->text(), kTemplates.at(1).second);
    editor->TxfContent()->setText(QStringLiteral("岳川新款已到店"));
    Finger::tap(editor->rightButton()->customView());
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == list; }));
    EXPECT_EQ(server.receivedRequests("AddTemplate").last().param("templateid"), QStringLiteral("7002"));
    // Compares the list's array, not the file, so it also shows that the list took in the edit on
    // its return.
    EXPECT_EQ(shownTexts(list), (QStringList{kTemplates.at(0).second, QStringLiteral("岳川新款已到店"),
                                             kTemplates.at(2).second}));
}

TEST_F(TemplateList, WhileTheListIsDraggedTheStacksDragToGoBackIsOffAndAfterwardsOnAgain) {
    // Enough templates to scroll, on a stack whose drag-to-go-back is on, as the app's main one.
    QVariantList entries;
    // Twelve entries with ids 7100 to 7111 repeat the three texts in turn, so index 3 has the
    // first text again. They go to the file alone, as this test sends nothing about them.
    for (int index = 0; index < 12; ++index) {
        entries.append(FileOperation::entry(7100 + index, kTemplates.at(index % 3).second));
    }
    ASSERT_TRUE(FileOperation::saveMessages(entries));
    stack->updateCustomerPopGesture(true);
    TemplateViewController* list = open();
    EXPECT_EQ(list->baseNavi(), stack);
    GestureRecognizer* back = stack->panGesture();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled());

    // The point is converted to the window's coordinates because the finger is put on the window,
    // where the stack's gesture can see the touch as well.
    const QPointF from = list->tableView()->convertPoint(QPointF(160, 300), nullptr);
    const QPointF to = from + QPointF(0, -120);
    // The finger stays down so that the state in the middle of the drag can be checked; the
    // release below ends it at the same point.
    Finger::dragWithoutRelease(&window, from, to);
    ASSERT_TRUE(list->tableView()->isDragging());
    EXPECT_FALSE(back->isEnabled()) << "the list's drag is not taken for a way back";
    Finger::release(&window, to);
    EXPECT_FALSE(list->tableView()->isDragging());
    EXPECT_TRUE(back->isEnabled());
    // An offset above 0 shows that the drag really scrolled the list, without which the checks on
    // the gesture would prove little.
    EXPECT_GT(list->tableView()->contentOffset().y(), 0);
    EXPECT_EQ(stack->topViewController(), list);
}

TEST_F(TemplateList, AnEditMadeWhileTheListChangedReplacesItsOwnEntry) {
    seed();
    TemplateViewController* list = open();
    Finger::tap(row(list, 2));
    auto* editor = pushedEditor();
    ASSERT_NE(editor, nullptr);
    // The editor was opened on place 2, but once the first entry is gone template 7003 is at place
    // 1 and place 2 no longer exists. The save has to find its entry by id: the file ends with
    // 7002 unchanged and 7003 with the new words.
    ASSERT_TRUE(FileOperation::deleteMessageForIndex(0)) << "the list changes while the editor is open";
    editor->TxfContent()->setText(QStringLiteral("北辰置换补贴"));
    Finger::tap(editor->rightButton()->customView());
    ASSERT_TRUE(waitFor([&] { return stack->topViewController() == list; }));
    EXPECT_EQ(stored(), (QStringList{kTemplates.at(1).second, QStringLiteral("北辰置换补贴")}));
}

TEST_F(TemplateList, ASwipedDeleteTakesTheRowAtOnceAndTheFileOnceConfirmed) {
    seed();
    TemplateViewController* list = open();
    // Holds each delete until it is let go, which gives the test time to look at the list and the
    // file before the answer.
    server.setFault("DeleteTemplate", FakeFault::hold());
    TemplateTableViewCell* cell = row(list, 1);
    ASSERT_NE(cell, nullptr);
    // The swipe is written out here instead of using swipeDelete, so the open button can be
    // pictured before it is pressed.
    const QPointF from = cell->mapTo(list->tableView(), QPoint(300, int(cell->frame().height() / 2)));
    Finger::drag(list->tableView(), from, from + QPointF(-280, 0));
    window.layoutIfNeeded();
    ScreenShots::save(&window, QStringLiteral("detail-template-list-delete"));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("删除")));

    EXPECT_EQ(list->tableView()->numberOfSections(), 2) << "gone before the reply";
    ASSERT_TRUE(waitFor([&] { return server.heldCount("DeleteTemplate") == 1; }));
    EXPECT_EQ(deletes().first().param("templateid"), QStringLiteral("7002"));
    EXPECT_EQ(deletes().first().param("type"), QStringLiteral("2"));
    EXPECT_EQ(stored().size(), 3) << "the file waits for the server";

    // The titles are renumbered only when the list reloads, this long after the delete. The third
    // template, now in section 1, then reads "模板2" where it was "模板3".
    Clock::advance(TemplateViewController::kReloadAfterDeleteSeconds);
    EXPECT_EQ(row(list, 1)->lbTitle()->text(), QStringLiteral("模板2")) << "renumbered";
    server.releaseHeld("DeleteTemplate");
    ASSERT_TRUE(waitFor([&] { return stored().size() == 2; }));
    EXPECT_EQ(stored(), (QStringList{kTemplates.at(0).second, kTemplates.at(2).second}));
}

TEST_F(TemplateList, TwoQuickDeletesRemoveExactlyTheTwoTapped) {
    seed();
    TemplateViewController* list = open();
    server.setFault("DeleteTemplate", FakeFault::hold());
    swipeDelete(list, 0);
    // The list now shows 7002 and 7003 while the file still has all three, so section 1 is 7003 on
    // the screen but 7002 in the file. Removing by the shown place would take the wrong entry;
    // only 7002 may remain.
    swipeDelete(list, 1); // the third template, now second
    // Both requests must be at the server before the release, so that neither answer can change
    // the file before the second row is tapped.
    ASSERT_TRUE(waitFor([&] { return server.heldCount("DeleteTemplate") == 2; }));
    server.releaseHeld("DeleteTemplate");
    ASSERT_TRUE(waitFor([&] { return stored().size() == 1; }));
    EXPECT_EQ(stored(), QStringList{kTemplates.at(1).second});
}

TEST_F(TemplateList, AFailedDeleteSaysSoAndTheListComesBackFromTheFile) {
    seed();
    TemplateViewController* list = open();
    server.setFault("DeleteTemplate", FakeFault::refusal(1, QStringLiteral("模板不存在")));
    swipeDelete(list, 0);
    // The row goes without waiting for the server, even though the answer will be a refusal.
    EXPECT_EQ(list->tableView()->numberOfSections(), 2);
    ASSERT_TRUE(
        waitFor([&] { return prompt() && prompt()->subInfo.toString() == QStringLiteral("删除失败"); }));
    EXPECT_EQ(prompt()->showForTime, TemplateViewController::kDeleteFailedSeconds);
    // The file was not touched, so reading it again brings the row back in its old place and the
    // list shows three sections once more.
    EXPECT_EQ(shownTexts(list), stored());
    EXPECT_EQ(list->tableView()->numberOfSections(), 3);
    EXPECT_EQ(stored().size(), 3);
}

} // namespace
