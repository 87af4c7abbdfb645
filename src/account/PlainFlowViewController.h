#pragma once

#include "shell/base/KQViewController.h"

// A page that names a flow not open yet, with a back item that leaves the flow: it pops the
// sign-in stack the flow was pushed onto.
class PlainFlowViewController : public KQViewController {
    Q_OBJECT
public:
    explicit PlainFlowViewController(const QString& title, QObject* parent = nullptr);

    void navLeftItemPressed() override;

protected:
    void viewDidLoad() override;
};
