/*
 * Lays the SMS template picker over the main stack's view, works it with a simulated finger and
 * checks what follows: what the delegate hears, which click event is recorded, where the template
 * editor is pushed and whether the picker leaves the view tree. The fixture's lay() attaches one
 * recording delegate before the picker is shown, and the tests compare that recorder with what was
 * pressed.
 */
#include "detail/AddOrEditTemplateViewController.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/FileOperation.h"
#include "detail/TemplateButtonText.h"
#include "detail/TemplateForSendingMessageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

// The SMS template picker laid over a page of the main stack, as the detail page lays it.

namespace {

// Keeps chosen templates and self-written requests apart, so a test can tell which callback ran,
// how often, or that neither did.
struct Chosen : TemplateForSendingMessageViewDelegate {
    void TemplateCallBackWithID(qint64 id, const QString& content) override { picked.append({id, content}); }
    void CancelBtnClicked() override { ++selfWritten; }
    QList<std::pair<qint64, QString>> picked;
    int selfWritten = 0;
};

class TemplatePicker : public CustomerDetailFixture {
protected:
    // The first layout gives the page its frames before it is grabbed as the picker's picture; the
    // second gives the picker's own parts the frames that the tests read and tap. The picker goes
    // under the stack's view, where pickerShown() looks for it.
    TemplateForSendingMessageView* lay(const QVariantList& templates) {
        window.layoutIfNeeded();
        auto* picker = new TemplateForSendingMessageView(templates, stack->view()->grab().toImage());
        picker->setDelegate(&chosen);
        stack->view()->addSubview(picker);
        picker->showAnimation();
        window.layoutIfNeeded();
        return picker;
    }

    // Looks for the picker in the view tree, not at its visibility: one merely hidden would still
    // count as shown.
    bool pickerShown() const { return stack->view()->findChild<TemplateForSendingMessageView*>() != nullptr; }

    // Ids are digit strings from "100" while the texts are numbered from 1, so the first entry is
    // id "100" with （1） at its end.
    static QVariantList longTemplates(int count) {
        QVariantList templates;
        for (int i = 0; i < count; ++i) {
            templates.append(FileOperation::entry(
                QString::number(100 + i),
                QStringLiteral("尊敬的客户，北辰4S店本周末举办星驰岚途与凌云系列试驾会，到店即有礼品相送，欢迎您携家人光临。（%1）")
                    .arg(i + 1)));
        }
        return templates;
    }

    Chosen chosen;
};

TEST_F(TemplatePicker, ThePanelSitsInTheMiddleAndOffersEachTemplate) {
    auto* picker = lay({FileOperation::entry(7, "您好，我是王晓明，本周末店内有试驾活动，欢迎到店。"),
                        FileOperation::entry("12", "感谢您今天到店，有问题随时联系我。")});
    EXPECT_EQ(picker->frame(), QRectF(0, 0, 320, 568));
    // Centred in 320 by 568: (320 - 260) / 2 = 30 and (568 - 450) / 2 = 59.
    EXPECT_EQ(picker->contentView()->frame(), QRectF(30, 59, 260, 450));
    EXPECT_TRUE(Ui::shows(picker, "模板1"));
    EXPECT_TRUE(Ui::shows(picker, "模板2"));
    ScreenShots::save(&window, "sms_picker_templates");
    ASSERT_TRUE(TemplateButtonText::shows(picker->templateButtons().at(1),
                                                             "感谢您今天到店，有问题随时联系我。"));
    Finger::tap(picker->templateButtons().at(1));
    ASSERT_EQ(chosen.picked.size(), 1);
    EXPECT_EQ(chosen.picked.first(), std::make_pair(qint64(12), QString("感谢您今天到店，有问题随时联系我。")))
        << "an id stored as digits comes back as the number";
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), 1);
    EXPECT_FALSE(pickerShown());
}

TEST_F(TemplatePicker, TwentyLongTemplatesScrollUnderFixedButtons) {
    auto* picker = lay(longTemplates(20));
    ScrollView* list = picker->listView();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(picker->templateButtons().size(), 20);
    EXPECT_GT(list->contentSize().height(), list->frame().height() * 3);
    EXPECT_EQ(list->frame(), QRectF(0, 60, 260, 325));
    Button* last = picker->templateButtons().last();
    EXPECT_DOUBLE_EQ(last->frame().bottom(), list->contentSize().height());
    // Scrolled to the end first, so that the press below shows the bottom button does not move
    // with the list.
    list->setContentOffset(list->maximumContentOffset());
    window.layoutIfNeeded();
    EXPECT_TRUE(Ui::press(picker, "下次再用")) << "the bottom button stays where it was";
    EXPECT_FALSE(pickerShown());
    EXPECT_TRUE(chosen.picked.isEmpty());
}

TEST_F(TemplatePicker, ATapOutsideTheButtonsClosesWithoutTellingTheDelegate) {
    // The panel spans x 30 to 290 and y 59 to 509: the first point lies outside it, the second
    // inside it but clear of the single template's button.
    for (const QPointF& where : {QPointF(5, 5), QPointF(160, 300)}) {
        auto* picker = lay(longTemplates(1));
        // The first pass has already recorded a click, so each pass compares with its own starting
        // count.
        const qsizetype before = recorded("Click_CustomerDetailPage_SMS2");
        Finger::tap(picker, where);
        EXPECT_FALSE(pickerShown()) << where.x();
        EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), before + 1);
    }
    EXPECT_TRUE(chosen.picked.isEmpty());
    EXPECT_EQ(chosen.selfWritten, 0);
}

TEST_F(TemplatePicker, WithoutTemplatesItExplainsAndOffersToCreateOne) {
    auto* picker = lay({});
    EXPECT_EQ(picker->listView(), nullptr);
    EXPECT_TRUE(Ui::shows(picker, "您可以通过“我”-“短信模板”来进行模板的管理。"));
    ScreenShots::save(&window, "sms_picker_empty");
    ASSERT_TRUE(Ui::press(picker, "现在创建"));
    auto* editor = top<AddOrEditTemplateViewController>();
    ASSERT_NE(editor, nullptr) << "pushed on the main stack";
    EXPECT_TRUE(editor->isNew());
    EXPECT_EQ(editor->msgId(), 0);
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), 1);
    EXPECT_FALSE(pickerShown());
}

TEST_F(TemplatePicker, FromSearchTheEditorGoesOnTheSearchStack) {
    auto* search = new BaseNavigationController(new TestPage(QStringLiteral("搜索")));
    auto* picker = lay({});
    picker->setNavi(search);
    picker->setIsFromSearch(true);
    // Taken before the press, to show that the main stack gains no screen when the editor goes to
    // the search stack.
    const qsizetype mainScreens = stack->viewControllers().size();
    ASSERT_TRUE(Ui::press(picker, "现在创建"));
    EXPECT_EQ(stack->viewControllers().size(), mainScreens);
    auto* editor = qobject_cast<AddOrEditTemplateViewController*>(search->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isNew());
    delete search;
}

TEST_F(TemplatePicker, SelfWrittenTellsTheDelegateThenCloses) {
    auto* picker = lay(longTemplates(2));
    ASSERT_TRUE(Ui::press(picker, "自写短信"));
    EXPECT_EQ(chosen.selfWritten, 1);
    EXPECT_FALSE(pickerShown());
    EXPECT_EQ(recorded("Click_CustomerDetailPage_SMS2"), 1);
}

} // namespace
