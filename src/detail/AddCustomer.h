#pragma once

#include "data/sync/SessionDraft.h"
#include "detail/CustomerDetailEntity.h"
#include "kit/base/BaseController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextEditGate.h"
#include "platform/ui/TextField.h"

#include <QList>
#include <QPointer>

#include <array>

// "客户资料": the form on which the salesperson corrects a customer's profile, opened from the
// detail page's header. It edits its own copy of the page's record, so choices tapped before
// "back" or before a failed save never reach the page; after a save the server accepted, the
// page reloads the record on kCustomerInfoModifySuccessNotification. What a save sends is kept
// first, and what is typed and unsent when the session ends is kept too: it comes back, for the
// same salesperson, the next time they open the form of that customer, until the server answers
// the save or they leave with "back" (SessionDraft).
//
// Every choice button carries the tag group × 10 + code; the groups are, in order, sex (a
// non-zero code is female), the purchase state, the licence, the payment and the driving years.
class AddCustomer : public BaseController, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kNameTag = 0;
    static constexpr int kWeChatTag = 4;
    static constexpr int kBudgetTag = 5;
    static constexpr int kNameLimit = 15;
    static constexpr int kWeChatLimit = 20;
    static constexpr int kWeChatShortest = 6;
    static constexpr int kBudgetLimit = 5;
    static constexpr int kGroupCount = 5;
    // The text fields, from the name to the budget.
    static constexpr size_t kTextFieldCount = 6;
    static constexpr double kBudgetScroll = 50;
    static constexpr double kCheckPromptSeconds = 3;
    static constexpr double kAnswerPromptSeconds = 1.5;

    explicit AddCustomer(const CustomerDetailEntity& customer, QObject* parent = nullptr);

    const CustomerDetailEntity& customerData() const { return customerData_; }
    ScrollView* scrollView() const { return scrollView_; }
    TextField* txfName() const { return txfName_; }
    TextField* txfCellPhone() const { return txfCellPhone_; }
    TextField* txfPhone() const { return txfPhone_; }
    TextField* txfQQNumber() const { return txfQQNumber_; }
    TextField* txfWeChat() const { return txfWeChat_; }
    TextField* txfBudget() const { return txfBudget_; }
    BarButtonItem* rightButton() const { return rightButton_; }
    // The choice button of that tag, or null.
    Button* choiceButton(int tag) const;
    // The current code of each group, in group order.
    QList<qint64> indexArray() const;
    bool scrollEndEdit() const { return scrollEndEdit_; }

    // Whether an edit of a field may land, before its length is counted: a deletion always;
    // WeChat takes one letter at its start, then letters, digits, "_" and "-"; a paste of
    // several characters into WeChat is refused. The budget takes what the phone's decimal
    // keypad gives, digits and one decimal point: a letter in it would have it sent as 0.
    bool textField(const TextField* field, TextEditGate::Range shouldChangeCharactersInRange,
                   const QString& replacementString) const;

    void buttonClicked(Button* button);
    void doneButtonClicked();
    void pressBack();

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;

private:
    TextField* addField(double top, const QString& caption, const QString& placeholder);
    void addChoiceGroup(double top, int group, const QString& caption, const QStringList& choices);
    void initCustomerInfo();
    void budgetBeganEditing();
    std::array<TextField*, kTextFieldCount> textFields() const;
    // What the form holds now, and that put back in it.
    ScreenDraft typedInput() const;
    void showDraft(const ScreenDraft& draft);
    static void setChosen(Button* button, bool chosen);

    CustomerDetailEntity customerData_;
    SessionDraft draft_;
    QPointer<ScrollView> scrollView_;
    QPointer<TextField> txfName_;
    QPointer<TextField> txfCellPhone_;
    QPointer<TextField> txfPhone_;
    QPointer<TextField> txfQQNumber_;
    QPointer<TextField> txfWeChat_;
    QPointer<TextField> txfBudget_;
    QList<QPointer<Button>> buttons_;
    QPointer<BarButtonItem> rightButton_;
    bool scrollEndEdit_ = true;
};
