#pragma once

#include "platform/ui/View.h"

class Button;

// The user center's footer: the sign-out button under a light rule. The button signs out at
// once, without asking; the app does the rest.
class TableFooterView : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 80;

    explicit TableFooterView(double width);

    Button* exitButton() const { return exitButton_; }
    View* topLine() const { return topLine_; }

    void logout();

protected:
    void layoutSubviews() override;

private:
    Button* exitButton_;
    View* topLine_;
};
