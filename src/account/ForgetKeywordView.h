#pragma once

#include "platform/ui/View.h"

#include <QList>

class Button;
class ScrollView;
class StepIndicator;
class TextField;

// What the forgotten-password screen shows: the step indicator over two pages side by side in
// a scroll view: (1) the phone number, the SMS code and its button, (2) the new password twice.
class ForgetKeywordView : public View {
    Q_OBJECT
public:
    static constexpr double kStepsHeight = 40;

    explicit ForgetKeywordView(const QRectF& frame);

    StepIndicator* steps() const { return steps_; }
    ScrollView* scrollView() const { return scrollView_; }
    View* firstView() const { return firstView_; }
    View* secondView() const { return secondView_; }
    TextField* phoneNumTxf() const { return phoneNumTxf_; }
    TextField* verifyCodeTxf() const { return verifyCodeTxf_; }
    TextField* passwordTxf() const { return passwordTxf_; }
    TextField* checkPasswordTxf() const { return checkPasswordTxf_; }
    Button* getVerifyCodeBtn() const { return getVerifyCodeBtn_; }
    QList<View*> textFieldBackgroundView() const { return textFieldBackgroundView_; }

private:
    TextField* addField(View* page, double top, double width, const QString& caption,
                        const QString& placeholder);

    StepIndicator* steps_ = nullptr;
    ScrollView* scrollView_ = nullptr;
    View* firstView_ = nullptr;
    View* secondView_ = nullptr;
    TextField* phoneNumTxf_ = nullptr;
    TextField* verifyCodeTxf_ = nullptr;
    TextField* passwordTxf_ = nullptr;
    TextField* checkPasswordTxf_ = nullptr;
    Button* getVerifyCodeBtn_ = nullptr;
    QList<View*> textFieldBackgroundView_;
};
