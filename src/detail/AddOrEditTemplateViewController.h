#pragma once

#include "data/sync/SessionDraft.h"
#include "kit/base/BaseController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <QPointer>

// "添加模板": writes a new SMS template or changes one. The text is cut to 280 characters as it
// is typed; "保存" sends it to the server, and only a template the server accepted reaches the
// salesperson's list (a new one last, a changed one in its place). The text is kept from its
// "保存" (and when the session ends while it is typed) until the server answers or "back": it
// comes back, for the same salesperson, the next time they open the editor of that template (or
// a new one's). A new template whose answer was lost is looked for in the list a sign-in gave
// since before it is saved again.
class AddOrEditTemplateViewController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTextLimit = 280;
    static constexpr unsigned kSmsTemplateType = 2;
    static constexpr double kPromptSeconds = 1.5;

    explicit AddOrEditTemplateViewController(QObject* parent = nullptr);

    bool isNew() const { return isNew_; }
    void setIsNew(bool isNew) { isNew_ = isNew; }
    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    int editIndex() const { return editIndex_; }
    void setEditIndex(int index) { editIndex_ = index; }
    qint64 msgId() const { return msgId_; }
    void setMsgId(qint64 id) { msgId_ = id; }

    TextView* TxfContent() const { return txfContent_; }
    Label* LabCurrentNum() const { return labCurrentNum_; }
    BarButtonItem* rightButton() const { return rightButton_; }

    // The text to save: trimmed at both ends, each inner line feed a blank.
    QString limitTextOfTextView() const;
    void navRightItemPressed();
    void pressBack();

protected:
    void viewDidLoad() override;

private:
    void textViewDidChange();
    ScreenDraft typedInput() const;
    // How many templates of the salesperson's list hold `text`.
    static int copiesInList(const QString& text);
    void showText(const QString& text);
    // Writes an entry the server has accepted into the salesperson's list.
    void storeConfirmed(const QVariantMap& entry) const;

    // The kept input of this template, a new one's all alike.
    SessionDraft draft_{QString()};
    bool isNew_ = true;
    QString text_;
    int editIndex_ = 0;
    qint64 msgId_ = 0;
    QPointer<View> backgroundView_;
    QPointer<TextView> txfContent_;
    QPointer<Label> labCurrentNum_;
    QPointer<BarButtonItem> rightButton_;
};
