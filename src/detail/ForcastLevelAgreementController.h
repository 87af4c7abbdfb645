#pragma once

#include "detail/ForcastLevelAgreementProtocol.h"
#include "kit/base/BaseController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

// The terms of the customer evaluation, accepted once per salesperson on the server. OK
// comes on once the text has been scrolled to within 50 points of its end and stays on; OK
// stores the acceptance and hands over to the delegate, which opens the evaluation. Cancel
// and back leave without sending anything.
class ForcastLevelAgreementController : public BaseController, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kEndSlack = 50;
    static constexpr double kHandOverSeconds = 0.1;

    explicit ForcastLevelAgreementController(QObject* parent = nullptr);

    ScrollView* textview() const { return textview_; }
    Label* text() const { return text_; }
    Button* sure() const { return sure_; }
    Button* cancel() const { return cancel_; }
    bool hadEnabel() const { return hadEnabel_; }
    ForcastLevelAgreementProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(ForcastLevelAgreementProtocol* delegate) { delegate_.set(delegate); }

    static QString agreementText();

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void pressSure();
    void pressBack();

protected:
    void viewDidLoad() override;

private:
    Button* makeButton(const QRectF& frame, const QString& title, const QColor& color);

    QPointer<ScrollView> textview_;
    QPointer<Label> text_;
    QPointer<Button> sure_;
    QPointer<Button> cancel_;
    bool hadEnabel_ = false;
    WeakDelegate<ForcastLevelAgreementProtocol> delegate_;
};
