#include "customers/SearchDetailStandIn.h"

#include "platform/ui/Label.h"
#include "shell/base/CommonControl.h"

SearchDetailStandIn::SearchDetailStandIn(const QString& showName, qint64 cid, std::function<void()> back)
    : TitledScreen(QStringLiteral("客户跟进")), showName_(showName), cid_(cid), back_(std::move(back)) {}

void SearchDetailStandIn::viewDidLoad() {
    TitledScreen::viewDidLoad();
    initNavigationBarButtonItem();
}

void SearchDetailStandIn::refreshUI_All() {
    TitledScreen::refreshUI_All();
    titleLabel()->setText(showName_);
}

View* SearchDetailStandIn::createTitleView() { return CommonControl().createTitleViewWithName(title()); }

BarButtonItem* SearchDetailStandIn::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] {
        if (back_) {
            back_();
        }
    });
}
