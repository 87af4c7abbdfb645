#include "deals/CodeEntryCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kCorner = 5;
constexpr double kOuterMargin = 10;
constexpr double kInnerMargin = 10;
constexpr double kTitleHeight = 20;
constexpr double kControlHeight = 36;
constexpr double kButtonWidth = 70;

} // namespace

CodeEntryCell::CodeEntryCell(const QString& title, const QString& placeholder, const QString& buttonTitle)
    : TableViewCell(Style::Default), viewBG_(new View), titleLabel_(new Label), field_(new TextField),
      button_(new Button) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::white);
    viewBG_->setBorderWidth(1);
    viewBG_->setBorderColor(KQFlatSettings::dealFrameBorder());
    viewBG_->setCornerRadius(kCorner);
    titleLabel_->setText(title);
    titleLabel_->setFont(KQFlatSettings::dealCaptionFont());
    titleLabel_->setTextColor(KQFlatSettings::dealCaption());
    field_->setPlaceholder(placeholder);
    field_->setFont(KQFlatSettings::dealFieldFont());
    field_->setTextColor(KQFlatSettings::dealFieldText());
    field_->setBorderStyle(TextField::BorderStyle::Line);
    button_->setTitle(buttonTitle);
    button_->setTitleColor(KQFlatSettings::dealButtonTitle());
    button_->titleLabel()->setFont(KQFlatSettings::dealButtonFont());
    button_->setBackgroundImage(Image::filled(KQFlatSettings::dealButton()));
    button_->setBackgroundImage(Image::filled(KQFlatSettings::dealButtonDisabled()), Control::Disabled);
    button_->setCornerRadius(kCorner);
    button_->setClipsToBounds(true);
    contentView()->addSubview(viewBG_);
    for (View* part :
         {static_cast<View*>(titleLabel_), static_cast<View*>(field_), static_cast<View*>(button_)}) {
        viewBG_->addSubview(part);
    }
    connect(button_, &Control::touchUpInside, this, &CodeEntryCell::pressButton);
}

void CodeEntryCell::pressButton() {
    button_->setEnabled(false);
    buttonPressed();
}

void CodeEntryCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    viewBG_->setFrame(bounds.adjusted(kOuterMargin, kOuterMargin / 2, -kOuterMargin, -kOuterMargin / 2));
    const double width = viewBG_->frame().width();
    titleLabel_->setFrame(QRectF(kInnerMargin, kInnerMargin, width - 2 * kInnerMargin, kTitleHeight));
    const double row = kInnerMargin + kTitleHeight + 8;
    button_->setFrame(QRectF(width - kInnerMargin - kButtonWidth, row, kButtonWidth, kControlHeight));
    field_->setFrame(QRectF(kInnerMargin, row, width - 3 * kInnerMargin - kButtonWidth, kControlHeight));
}
