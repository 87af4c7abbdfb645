/*
 * Builds a scrolling form for a customer's record and posts the edited result. viewDidLoad() lays
 * out the text fields and choice groups, fills them from customerData_ and then puts a kept draft
 * over them. Choices are written to customerData_ as they are clicked, while texts stay in their
 * fields until doneButtonClicked() copies them into the record it sends. A button's tag, ten times
 * its group plus its code, ties it to a record field. Success takes over the sent record, leaves
 * the screen and posts a notification; going back forgets the draft.
 */
#include "detail/AddCustomer.h"

#include "account/AccountFlowForm.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserInfo.h"
#include "detail/DetailNotifications.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

#include <QRegularExpression>

#include <iterator>

namespace {

constexpr double kInset = 10;
constexpr double kTop = 10;
constexpr double kFieldHeight = 40;
constexpr double kFieldGap = 8;
constexpr double kCornerRadius = 5;
constexpr double kCaptionWidth = 70;
constexpr double kChoiceHeight = 32;
constexpr double kChoiceGap = 8;
// Choice rows follow each other 44 apart, which leaves 12 between buttons 32 high.
constexpr double kChoiceRowHeight = 44;

// The record field of each choice group, in group order.
std::optional<qint64>& groupField(CustomerDetailEntity& customer, int group) {
    // Groups count from 1. A number outside 1 to 4 ends at the last field, so callers must keep to
    // the valid groups themselves.
    switch (group) {
    case 1:
        return customer.sex;
    case 2:
        return customer.scarbuystate;
    case 3:
        return customer.haslicence;
    case 4:
        return customer.scarfondtype;
    default:
        return customer.drivingyearstate;
    }
}

// The draft's names of the text fields, in the form's order, and of the choice groups.
const char* const kTextKeys[] = {"name", "cellPhone", "phone", "qq", "wechat", "budget"};
// Names and fields are paired by index; raising the count without adding a name stops the build
// instead of reading past the array.
static_assert(std::size(kTextKeys) == AddCustomer::kTextFieldCount);
// Group 1 has the name at index 0, and so on; the order must follow groupField().
const char* const kGroupKeys[] = {"sex", "scarbuystate", "haslicence", "scarfondtype", "drivingyearstate"};

QString budgetText(const std::optional<double>& budget) {
    // An unset budget shows as an empty field, not as "0".
    return budget ? QString::number(*budget) : QString();
}

} // namespace

// The customer's id is part of the draft's name, so drafts of different customers stay apart: id
// 42 gives "customerProfile/42".
AddCustomer::AddCustomer(const CustomerDetailEntity& customer, QObject* parent)
    : BaseController(parent), customerData_(customer),
      draft_(QStringLiteral("customerProfile/%1").arg(customer.cid)) {}

void AddCustomer::viewDidLoad() {
    BaseController::viewDidLoad();
    ReportManager::r_View_EditCustomerInfoPage();
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("客户资料")));
    rightButton_ =
        AccountFlowForm::makeRightItem(QStringLiteral("完成"), this, [this] { doneButtonClicked(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(this, [this] { pressBack(); }));
    view()->setBackgroundColor(KQFlatSettings::screenBackground());

    scrollView_ = new ScrollView(view()->bounds());
    scrollView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The extra height leaves room for the offset that budgetBeganEditing() scrolls to.
    scrollView_->setContentSize(QSizeF(view()->bounds().width(), Screen::height() + kBudgetScroll));
    scrollView_->setDelegate(this);
    view()->addSubview(scrollView_);

    double top = kTop;
    // Gives the current top and then moves it on by the height: text fields start at 10, 58, 106
    // and so on to 250, and the first choice row at 298.
    const auto next = [&top](double height) {
        const double at = top;
        top += height;
        return at;
    };
    txfName_ = addField(next(kFieldHeight + kFieldGap), QStringLiteral("姓名"), QStringLiteral("客户姓名"));
    txfCellPhone_ =
        addField(next(kFieldHeight + kFieldGap), QStringLiteral("手机"), QStringLiteral("手机号码"));
    txfPhone_ = addField(next(kFieldHeight + kFieldGap), QStringLiteral("固话"), QStringLiteral("固定电话"));
    txfQQNumber_ = addField(next(kFieldHeight + kFieldGap), QStringLiteral("QQ"), QStringLiteral("QQ号码"));
    txfWeChat_ =
        addField(next(kFieldHeight + kFieldGap), QStringLiteral("微信"), QStringLiteral("字母开头，6-20位"));
    txfBudget_ = addField(next(kFieldHeight + kFieldGap), QStringLiteral("预算"), QStringLiteral("万元"));
    addChoiceGroup(next(kChoiceRowHeight), 1, QStringLiteral("性别"),
                   {QStringLiteral("男"), QStringLiteral("女")});
    addChoiceGroup(next(kChoiceRowHeight), 2, QStringLiteral("购车"),
                   {QStringLiteral("首次购车"), QStringLiteral("增购"), QStringLiteral("换购")});
    addChoiceGroup(next(kChoiceRowHeight), 3, QStringLiteral("驾照"),
                   {QStringLiteral("没有"), QStringLiteral("已有")});
    addChoiceGroup(next(kChoiceRowHeight), 4, QStringLiteral("付款"),
                   {QStringLiteral("全款"), QStringLiteral("贷款")});
    addChoiceGroup(next(kChoiceRowHeight), 5, QStringLiteral("驾龄"),
                   {QStringLiteral("无"), QStringLiteral("3年以下"), QStringLiteral("3年以上")});

    // The tags select the rule in textField(), which accepts any replacement for a field with
    // another tag.
    txfWeChat_->setTag(kWeChatTag);
    txfBudget_->setTag(kBudgetTag);
    LimitInput::limit(txfName_, kNameLimit);
    LimitInput::limit(txfWeChat_, kWeChatLimit,
                      [this](TextEditGate::Range range, const QString& replacement) {
                          return textField(txfWeChat_, range, replacement);
                      });
    LimitInput::limit(txfBudget_, kBudgetLimit,
                      [this](TextEditGate::Range range, const QString& replacement) {
                          return textField(txfBudget_, range, replacement);
                      });
    connect(txfBudget_, &TextField::editingDidBegin, this, [this] { budgetBeganEditing(); });
    // The record must come before the draft: it decides whether the mobile field is enabled, which
    // showDraft() checks, and the draft's values have to win over the record's.
    initCustomerInfo();
    if (const std::optional<ScreenDraft> kept = draft_.kept()) {
        showDraft(*kept);
    }
    // Read after both fills, so this input includes whatever a kept draft has just put back.
    draft_.shows(typedInput());
    draft_.keepWhileOpen(this, [this] { return typedInput(); });
}

std::array<TextField*, AddCustomer::kTextFieldCount> AddCustomer::textFields() const {
    // The order must match kTextKeys, since drafts are written and read by index.
    return {txfName_, txfCellPhone_, txfPhone_, txfQQNumber_, txfWeChat_, txfBudget_};
}

ScreenDraft AddCustomer::typedInput() const {
    ScreenDraft draft;
    const auto fields = textFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        draft.fields.insert(QLatin1String(kTextKeys[i]), fields[i]->text());
    }
    // The codes come from customerData_ and not from the buttons, as buttonClicked() stores each
    // choice there.
    const QList<qint64> codes = indexArray();
    for (int group = 0; group < kGroupCount; ++group) {
        draft.fields.insert(QLatin1String(kGroupKeys[group]), codes[group]);
    }
    return draft;
}

void AddCustomer::showDraft(const ScreenDraft& draft) {
    const auto fields = textFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // A mobile number the customer already has cannot be changed, so none was typed.
        if (fields[i]->isEnabled()) {
            // A key the draft lacks reads as empty text, which clears the field.
            fields[i]->setText(draft.fields.value(QLatin1String(kTextKeys[i])).toString());
        }
    }
    for (int group = 1; group <= kGroupCount; ++group) {
        const qint64 code = draft.fields.value(QLatin1String(kGroupKeys[group - 1])).toLongLong();
        // Going through buttonClicked() changes the colours and customerData_ together. Group 3
        // with code 1 looks for tag 31; when no button has the tag, the record's choice stays.
        if (Button* button = choiceButton(int(group * 10 + code))) {
            buttonClicked(button);
        }
    }
}

TextField* AddCustomer::addField(double top, const QString& caption, const QString& placeholder) {
    const QRectF row(kInset, top, view()->bounds().width() - 2 * kInset, kFieldHeight);
    TextField* field = AccountFlowForm::addField(scrollView_, row, caption, placeholder);
    AccountFlowForm::borderBackgrounds({field->superview()}, kCornerRadius);
    return field;
}

void AddCustomer::addChoiceGroup(double top, int group, const QString& caption, const QStringList& choices) {
    auto* label = new Label(QRectF(kInset + kInset, top, kCaptionWidth, kFieldHeight));
    label->setText(caption);
    label->setFont(KQFlatSettings::customerFormFont());
    label->setTextColor(KQFlatSettings::customerFormCaption());
    scrollView_->addSubview(label);

    const double left = kInset + kCaptionWidth;
    const double room = view()->bounds().width() - left - kInset;
    // In a view 375 wide the room is 285, so two choices get 138.5 each and three get about 89.7.
    // The list must not be empty, as its size is the divisor.
    const double width = (room - kChoiceGap * (choices.size() - 1)) / choices.size();
    for (int code = 0; code < choices.size(); ++code) {
        // The button starts 4 below the row's top, which centres its 32 in the row's 40.
        auto* button = new Button(QRectF(left + code * (width + kChoiceGap),
                                         top + (kFieldHeight - kChoiceHeight) / 2, width, kChoiceHeight));
        // The position in the list is the code that is saved, so reordering the titles changes
        // what stored records mean. The second choice of group 4 has tag 41. Codes must stay below
        // 10, or a tag would run into the next group.
        button->setTag(group * 10 + code);
        button->setTitle(choices[code]);
        button->titleLabel()->setFont(KQFlatSettings::customerChoiceFont());
        button->setCornerRadius(kCornerRadius);
        button->setClipsToBounds(true);
        setChosen(button, false);
        connect(button, &Control::touchUpInside, this, [this, button] { buttonClicked(button); });
        scrollView_->addSubview(button);
        buttons_.append(button);
    }
}

Button* AddCustomer::choiceButton(int tag) const {
    for (const QPointer<Button>& button : buttons_) {
        // The QPointer turns null when its button is deleted, so it is checked before the tag is
        // read.
        if (button && button->tag() == tag) {
            return button;
        }
    }
    return nullptr;
}

QList<qint64> AddCustomer::indexArray() const {
    // groupField() needs a record it may change, so this const method works on a copy. Unset
    // fields count as 0.
    CustomerDetailEntity copy = customerData_;
    QList<qint64> codes;
    for (int group = 1; group <= kGroupCount; ++group) {
        codes.append(groupField(copy, group).value_or(0));
    }
    return codes;
}

void AddCustomer::initCustomerInfo() {
    txfName_->setText(customerData_.alias.isEmpty() ? customerData_.name : customerData_.alias);
    txfCellPhone_->setText(customerData_.phone);
    txfCellPhone_->setEnabled(customerData_.phone.isEmpty());
    txfPhone_->setText(customerData_.telphone);
    txfQQNumber_->setText(customerData_.qq);
    txfWeChat_->setText(customerData_.wechat);
    txfBudget_->setText(budgetText(customerData_.budget));
    for (int group = 1; group <= kGroupCount; ++group) {
        std::optional<qint64>& code = groupField(customerData_, group);
        // The 0 is stored in the record too, so a group that was unset shows its first choice and
        // is sent with that code.
        code = code.value_or(0);
        // A code of more than one digit would hit another group: 12 in group 1 gives tag 22, a
        // button of group 2. Such a code stays in the record with no button marked.
        if (*code < 0 || *code > 9) {
            continue;
        }
        if (Button* button = choiceButton(int(group * 10 + *code))) {
            // Sends the code down the same path as a tap, ending in buttonClicked().
            Q_EMIT button->touchUpInside();
        }
    }
}

bool AddCustomer::textField(const TextField* field, TextEditGate::Range shouldChangeCharactersInRange,
                            const QString& replacementString) const {
    // A deletion comes with an empty replacement, which the letter pattern would refuse, so it is
    // let through first.
    if (replacementString.isEmpty()) {
        return true;
    }
    static const QRegularExpression letter(QStringLiteral("^[A-Za-z]$"));
    static const QRegularExpression wordCharacter(QStringLiteral("^[A-Za-z0-9_]$"));
    static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (field->tag() == kBudgetTag) {
        // The budget is judged as the whole text after the edit: adding "3" to "12.5" gives
        // "12.53" and passes, while a second point gives "12.5." and is refused.
        QString edited = field->text();
        edited.replace(shouldChangeCharactersInRange.location, shouldChangeCharactersInRange.length,
                       replacementString);
        return decimal.match(edited).hasMatch();
    }
    if (field->tag() != kWeChatTag) {
        return true;
    }
    // The first character must be a letter; later ones may also be digits, underscores or hyphens.
    // The patterns take one character at a time, so pasting "ab" is refused.
    if (shouldChangeCharactersInRange.location == 0) {
        return letter.match(replacementString).hasMatch();
    }
    return replacementString == QStringLiteral("-") || wordCharacter.match(replacementString).hasMatch();
}

void AddCustomer::setChosen(Button* button, bool chosen) {
    button->setBackgroundColor(chosen ? KQFlatSettings::customerChoiceChosen()
                                      : KQFlatSettings::customerChoice());
    button->setTitleColor(chosen ? KQFlatSettings::customerChoiceChosenTitle()
                                 : KQFlatSettings::customerChoiceTitle());
    button->setBorderWidth(chosen ? 0 : 1);
    button->setBorderColor(chosen ? QColor(Qt::transparent) : KQFlatSettings::customerFormBorder());
}

void AddCustomer::buttonClicked(Button* button) {
    // Tag 22 splits into group 2 and code 2. Tags outside the groups are ignored, which also keeps
    // groupField() within its range.
    const int group = button->tag() / 10;
    if (group < 1 || group > kGroupCount) {
        return;
    }
    // The whole group is cleared before the clicked button is marked, so just one choice stands
    // out.
    for (const QPointer<Button>& other : buttons_) {
        if (other && other->tag() / 10 == group) {
            setChosen(other, false);
        }
    }
    setChosen(button, true);
    // Stored at once: indexArray() reads it for the draft, and doneButtonClicked() copies it with
    // the rest of the record.
    groupField(customerData_, group) = button->tag() % 10;
}

void AddCustomer::budgetBeganEditing() {
    // Cleared before the scroll starts, because scrollViewDidScroll() would otherwise end the
    // editing that has just begun. The end of the animation sets it again, and from then on a
    // scroll ends editing.
    scrollEndEdit_ = false;
    scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), kBudgetScroll), true);
}

void AddCustomer::scrollViewDidScroll(ScrollView*) {
    if (scrollEndEdit_) {
        AccountFlowForm::endEditing(view());
    }
}

void AddCustomer::scrollViewDidEndScrollingAnimation(ScrollView*) {
    scrollEndEdit_ = true;
}

void AddCustomer::pressBack() {
    // Leaving by the back item gives up what was typed, unlike a failed post, which leaves the
    // form as it is.
    draft_.forget();
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void AddCustomer::doneButtonClicked() {
    ReportManager::r_Click_CustomerDataPage_Done();
    const QString name = txfName_->text();
    const QString wechat = txfWeChat_->text();
    if (name.isEmpty()) {
        AccountFlowForm::prompt(QStringLiteral("姓名不能为空"), kCheckPromptSeconds);
        return;
    }
    // An empty WeChat name is allowed; only one that was begun has to reach the shortest length.
    if (!wechat.isEmpty() && wechat.size() < kWeChatShortest) {
        AccountFlowForm::prompt(QStringLiteral("请输入正确的微信号码"), kCheckPromptSeconds);
        return;
    }
    // The texts go into a copy, so customerData_ does not take them unless the post succeeds.
    // Record fields without a place on the form are carried along unchanged.
    CustomerDetailEntity edited = customerData_;
    edited.name = name;
    edited.phone = txfCellPhone_->text();
    edited.telphone = txfPhone_->text();
    edited.qq = txfQQNumber_->text();
    edited.wechat = wechat;
    bool numeric = false;
    const double budget = txfBudget_->text().toDouble(&numeric);
    // Text that is no number, such as an empty field or a lone ".", is sent as 0, so a budget that
    // was unset goes out as 0.
    edited.budget = numeric ? budget : 0.0;
    ReportManager::r_Click_EditDone();
    // The draft gets the input as it stands at sending, and its wrappers go round both answers
    // below.
    const SessionDraft::Send send = draft_.send(typedInput());
    RKSHttpRequestCustomer::postCustomerInfoWithSid(
        UserInfo::signedInUserId(), edited,
        send.success(guarded(this,
                [this, edited](const QString&) {
                    // The form is read again here, as it may have changed while the answer was on
                    // its way; `edited` holds what was sent.
                    draft_.shows(typedInput());
                    customerData_ = edited;
                    if (NavigationController* stack = navigationController()) {
                        stack->popViewControllerAnimated(true);
                    }
                    AccountFlowForm::prompt(QStringLiteral("客户信息更新成功"), kAnswerPromptSeconds);
                    // Posted last, when customerData_ already holds the new values and the pop has
                    // been asked for.
                    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
                })),
        send.failure(guarded(this, [](const QString& message) {
                           // The screen stays open with its texts and choices, so the user can
                           // correct them and press the button again.
                           AccountFlowForm::prompt(message, kAnswerPromptSeconds);
                       })));
}
