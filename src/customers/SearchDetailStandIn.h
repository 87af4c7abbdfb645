#pragma once

#include "shell/app/TitledScreen.h"

#include <functional>

// What a search result opens until the customer's detail page exists: a plain screen titled
// "客户跟进" naming the customer, whose back item closes the window it was opened in.
class SearchDetailStandIn : public TitledScreen {
    Q_OBJECT
public:
    SearchDetailStandIn(const QString& showName, qint64 cid, std::function<void()> back);

    qint64 cid() const { return cid_; }

protected:
    void viewDidLoad() override;
    void refreshUI_All() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    QString showName_;
    qint64 cid_;
    std::function<void()> back_;
};
