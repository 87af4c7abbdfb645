#include "shell/app/TitledScreen.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

TitledScreen::TitledScreen(const QString& title, QObject* parent) : BaseController(parent) { setTitle(title); }

void TitledScreen::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(QColor(242, 242, 242));
    initViewController();
    refreshUI_All();
}

void TitledScreen::alloc_All() {
    titleLabel_ = new Label;
    titleLabel_->setFont(Font::systemFontOfSize(17));
    titleLabel_->setTextColor(QColor(129, 127, 123));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void TitledScreen::addSubview_All() { view()->addSubview(titleLabel_); }

void TitledScreen::refreshUI_All() {
    titleLabel_->setFrame(view()->bounds());
    titleLabel_->setText(title());
}
