#pragma once

#include "platform/ui/View.h"

#include <QList>

class Button;
class ImageView;
class Label;
class ScrollView;
class StepIndicator;
class TableView;
class TextField;

// What the registration screen shows: the step indicator over three pages side by side in a
// scroll view: (1) the dealership search with its hit list, (2) name, phone and the password
// twice, each in a row with its hint under it, (3) the SMS code with its button and the line
// telling where the code went. The window has no on-screen keyboard to clear, so the rows stay
// where they are drawn and a tap lands on the field under the finger.
class RegistView : public View {
    Q_OBJECT
public:
    static constexpr double kStepsHeight = 40;
    static constexpr double kHintHeight = 16; // the hint under a row

    explicit RegistView(const QRectF& frame);

    StepIndicator* steps() const { return steps_; }
    ScrollView* scrollView() const { return scrollView_; }
    View* firstView() const { return firstView_; }
    View* secondView() const { return secondView_; }
    View* thirdView() const { return thirdView_; }
    TextField* searchTextField() const { return searchTextField_; }
    TableView* tableView() const { return tableView_; }
    TextField* txfName() const { return txfName_; }
    TextField* txfPhoneNum() const { return txfPhoneNum_; }
    TextField* txfPWD() const { return txfPWD_; }
    TextField* txfCheckPwd() const { return txfCheckPwd_; }
    TextField* txfVerifyCode() const { return txfVerifyCode_; }
    Button* btnGetMessage() const { return btnGetMessage_; }
    Label* lbCheckCodeNotification() const { return lbCheckCodeNotification_; }
    ImageView* imgCheckCodeWarning() const { return imgCheckCodeWarning_; }
    // The bordered rows around the fields.
    QList<View*> textFieldBackgroundView() const { return textFieldBackgroundView_; }
    // The hit list as tall as its rows, up to the room under the search field.
    void fitHitList(int rows);

private:
    void buildFirstPage();
    void buildSecondPage();
    void buildThirdPage();
    TextField* addFormRow(double top, const QString& caption, const QString& placeholder,
                          const QString& hint);
    TextField* addField(View* parent, const QRectF& frame, const QString& caption,
                        const QString& placeholder);

    StepIndicator* steps_ = nullptr;
    ScrollView* scrollView_ = nullptr;
    View* firstView_ = nullptr;
    View* secondView_ = nullptr;
    View* thirdView_ = nullptr;
    TextField* searchTextField_ = nullptr;
    TableView* tableView_ = nullptr;
    TextField* txfName_ = nullptr;
    TextField* txfPhoneNum_ = nullptr;
    TextField* txfPWD_ = nullptr;
    TextField* txfCheckPwd_ = nullptr;
    TextField* txfVerifyCode_ = nullptr;
    Button* btnGetMessage_ = nullptr;
    Label* lbCheckCodeNotification_ = nullptr;
    ImageView* imgCheckCodeWarning_ = nullptr;
    QList<View*> textFieldBackgroundView_;
};
