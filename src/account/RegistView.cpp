/*
 * Lays out the registration screen: a step indicator on top and, under it, a scroll view with
 * three pages side by side. The constructor creates the pages first, because each build method
 * reads its page's bounds and adds its controls there. Fields go through addField, which also
 * collects their bordered rows so that the controller can style them together. The view holds no
 * flow logic; after construction the one thing it changes itself is the height of the hit list.
 */
#include "account/RegistView.h"

#include "account/AccountFlowForm.h"
#include "account/StepIndicator.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace {

constexpr double kMargin = 15;
constexpr double kRowHeight = 44;
constexpr double kRowGap = 10;
constexpr double kCodeButtonWidth = 100;
// Room for six rows of 44.
constexpr double kHitListHeight = 264;

} // namespace

RegistView::RegistView(const QRectF& frame) : View(frame) {
    setBackgroundColor(KQFlatSettings::flowPageBackground());
    steps_ = new StepIndicator(
        QRectF(0, 0, frame.width(), kStepsHeight),
        {QStringLiteral("选择4S店"), QStringLiteral("填写信息"), QStringLiteral("验证手机")});
    steps_->setAutoresizingMask(View::FlexibleWidth);
    addSubview(steps_);

    // The scroll view takes what the step indicator leaves: a frame 600 high gives it 560,
    // starting at 40.
    scrollView_ = new ScrollView(QRectF(0, kStepsHeight, frame.width(), frame.height() - kStepsHeight));
    scrollView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(scrollView_);
    const double width = frame.width();
    const double height = scrollView_->frame().height();
    // Each page is one screen width further right, so at a width of 375 they start at 0, 375 and
    // 750. The controller turns pages by scrolling to these same multiples.
    firstView_ = AccountFlowForm::makePage(QRectF(0, 0, width, height));
    secondView_ = AccountFlowForm::makePage(QRectF(width, 0, width, height));
    thirdView_ = AccountFlowForm::makePage(QRectF(2 * width, 0, width, height));
    for (View* page : {firstView_, secondView_, thirdView_}) {
        scrollView_->addSubview(page);
    }
    buildFirstPage();
    buildSecondPage();
    buildThirdPage();
}

TextField* RegistView::addField(View* parent, const QRectF& frame, const QString& caption,
                                const QString& placeholder) {
    TextField* field = AccountFlowForm::addField(parent, frame, caption, placeholder);
    // The field's superview is the row drawn around it. The rows are collected in building order:
    // search, name, phone, password, repeated password, code.
    textFieldBackgroundView_.append(field->superview());
    return field;
}

void RegistView::buildFirstPage() {
    const double width = firstView_->bounds().width() - 2 * kMargin;
    AccountFlowForm::addHint(firstView_, QRectF(kMargin, 12, width, 20),
                             QStringLiteral("输入您所在4S店的名称，在列表中点选"));
    searchTextField_ = addField(firstView_, QRectF(kMargin, 36, width, kRowHeight), QStringLiteral("4S店"),
                                QStringLiteral("输入店名搜索"));
    // The list starts at 80, where the search field ends, and has its full height until fitHitList
    // adapts it to the number of hits.
    tableView_ =
        new TableView(TableView::Style::Plain, QRectF(kMargin, 36 + kRowHeight, width, kHitListHeight));
    tableView_->setRowHeight(kRowHeight);
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setSeparatorColor(KQFlatSettings::flowFieldBorder());
    tableView_->setBorderWidth(1);
    tableView_->setBorderColor(KQFlatSettings::flowFieldBorder());
    firstView_->addSubview(tableView_);
}

// Each row is padded above, its field bordered, its hint under it.
TextField* RegistView::addFormRow(double top, const QString& caption, const QString& placeholder,
                                  const QString& hint) {
    const double width = secondView_->bounds().width() - 2 * kMargin;
    // The container is 10 + 44 + 16 = 70 high, and keeps the room for the hint even when there is
    // none, so all rows are spaced alike.
    auto* container = new View(QRectF(kMargin, top, width, kRowGap + kRowHeight + kHintHeight));
    container->setBackgroundColor(KQFlatSettings::flowPageBackground());
    secondView_->addSubview(container);
    TextField* field = addField(container, QRectF(0, kRowGap, width, kRowHeight), caption, placeholder);
    // An empty hint adds no label; the row for the repeated password uses this.
    if (!hint.isEmpty()) {
        AccountFlowForm::addHint(container, QRectF(4, kRowGap + kRowHeight, width - 4, kHintHeight), hint);
    }
    return field;
}

void RegistView::buildSecondPage() {
    // Equal to the height of a row's container, so the rows follow each other without overlap at
    // 4, 74, 144 and 214.
    const double step = kRowGap + kRowHeight + kHintHeight;
    txfName_ = addFormRow(4, QStringLiteral("姓　名"), QStringLiteral("您的真实姓名"),
                          QStringLiteral("姓名为2-10个字符"));
    txfPhoneNum_ = addFormRow(4 + step, QStringLiteral("手机号"), QStringLiteral("11位手机号码"),
                              QStringLiteral("手机号码即登录账号，用于接收验证码"));
    txfPWD_ = addFormRow(4 + 2 * step, QStringLiteral("密　码"), QStringLiteral("6-16位字符"),
                         QStringLiteral("密码为6-16位字母、数字或符号"));
    txfCheckPwd_ =
        addFormRow(4 + 3 * step, QStringLiteral("确认密码"), QStringLiteral("再次输入密码"), QString());
    // Both password fields hide their text, since the second one repeats the first.
    for (TextField* secret : {txfPWD_, txfCheckPwd_}) {
        secret->setSecureTextEntry(true);
    }
}

void RegistView::buildThirdPage() {
    const double width = thirdView_->bounds().width() - 2 * kMargin;
    imgCheckCodeWarning_ = new ImageView(QRectF(kMargin, 17, 14, 14));
    imgCheckCodeWarning_->setImage(Image::named(QStringLiteral("RegistCodeSent")));
    // The icon and the line beside it stay hidden until a code has been sent; the controller then
    // fills in the number and shows both.
    imgCheckCodeWarning_->setHidden(true);
    thirdView_->addSubview(imgCheckCodeWarning_);
    lbCheckCodeNotification_ = new Label(QRectF(kMargin + 20, 14, width - 20, 20));
    lbCheckCodeNotification_->setFont(KQFlatSettings::flowCodeSentFont());
    lbCheckCodeNotification_->setTextColor(KQFlatSettings::flowCodeSentText());
    lbCheckCodeNotification_->setHidden(true);
    thirdView_->addSubview(lbCheckCodeNotification_);

    // Field, gap and button share the row: on a page 375 wide the usable width is 345, the field
    // gets 345 - 100 - 10 = 235, and the button runs from 260 to 360, in line with the right
    // margin.
    const double fieldWidth = width - kCodeButtonWidth - kRowGap;
    txfVerifyCode_ = addField(thirdView_, QRectF(kMargin, 44, fieldWidth, kRowHeight),
                              QStringLiteral("验证码"), QStringLiteral("6位数字"));
    btnGetMessage_ = AccountFlowForm::makeCodeButton(
        QRectF(kMargin + fieldWidth + kRowGap, 44, kCodeButtonWidth, kRowHeight));
    thirdView_->addSubview(btnGetMessage_);
    AccountFlowForm::addHint(thirdView_, QRectF(kMargin, 44 + kRowHeight + 8, width, 20),
                             QStringLiteral("点击“获取验证码”，验证码将以短信发至您的手机"));
}

// Three rows give a height of 132, six or more give 264 and the rest is reached by scrolling, and
// no rows give 0, which leaves nothing of the list to see. Only the height changes; the position
// under the search field stays.
void RegistView::fitHitList(int rows) {
    QRectF frame = tableView_->frame();
    frame.setHeight(std::min(kHitListHeight, rows * kRowHeight));
    tableView_->setFrame(frame);
}
