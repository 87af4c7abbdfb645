#pragma once

#include "kit/base/BaseController.h"

class Label;

// A plain screen that shows its title in the middle: what a tab shows until its own screen
// is built.
class TitledScreen : public BaseController {
    Q_OBJECT
public:
    explicit TitledScreen(const QString& title, QObject* parent = nullptr);

    Label* titleLabel() const { return titleLabel_; }

protected:
    void viewDidLoad() override;
    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

private:
    Label* titleLabel_ = nullptr;
};
