/*
 * Runs the screen's setup when its view loads and shows the title in one label that fills the
 * view. Subclasses extend the _All steps and call these versions first. refreshUI_All uses
 * titleLabel_, so alloc_All must have run by then.
 */
#include "app/TitledScreen.h"

#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

TitledScreen::TitledScreen(const QString& title, QObject* parent) : BaseController(parent) { setTitle(title); }

void TitledScreen::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(KQFlatSettings::screenBackground());
    initViewController();
    refreshUI_All();
}

void TitledScreen::alloc_All() {
    titleLabel_ = new Label;
    titleLabel_->setFont(KQFlatSettings::standInTitleFont());
    titleLabel_->setTextColor(KQFlatSettings::standInTitle());
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void TitledScreen::addSubview_All() { view()->addSubview(titleLabel_); }

void TitledScreen::refreshUI_All() {
    // Both the frame and the text are read afresh, so calling this again picks up a changed title
    // or view size.
    titleLabel_->setFrame(view()->bounds());
    titleLabel_->setText(title());
}
