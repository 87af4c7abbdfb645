#pragma once

#include "kit/base/BaseView.h"

#include <functional>

class Button;

// The bar at the bottom of a customer's detail page: three equal buttons, "通话" (call),
// "短信" (SMS) and "记录" (write a follow-up), on a light grey bar that shows as thin lines
// above and between them. Widths are whole points.
class TodoDetailToolBarFix : public BaseView {
    Q_OBJECT
public:
    explicit TodoDetailToolBarFix(const QRectF& frame = QRectF()) : BaseView(frame) {}

    void alloc_All() override;
    void addSubview_All() override;
    // Lays the bar out at the bottom of its superview (add it there first).
    void refreshUI_All() override;

    // `action` runs, bound to `target`, when a touch ends inside the button.
    void addPhoneTarget(QObject* target, std::function<void()> action);
    void addSmsTarget(QObject* target, std::function<void()> action);
    void addMoreTarget(QObject* target, std::function<void()> action);

    // The bar's width (the application frame's, whole points), a button's width (a third of
    // it, the remainder dropped), its height, and its top in its superview.
    static double getWidth();
    static double getWidthUnit();
    static constexpr double getHeight() { return 45; }
    double getY() const;

    Button* phoneBtn() const { return phoneBtn_; }
    Button* smsBtn() const { return smsBtn_; }
    Button* moreBtn() const { return moreBtn_; }

private:
    void refreshUI_self();
    void refreshUI_phone();
    void refreshUI_sms();
    void refreshUI_more();

    Button* phoneBtn_ = nullptr;
    Button* smsBtn_ = nullptr;
    Button* moreBtn_ = nullptr;
};
