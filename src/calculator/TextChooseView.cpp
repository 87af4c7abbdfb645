/*
 * Offers a choice among five buttons whose tags serve as both position and value. The selected
 * index is kept in one member, and each change to it repaints the whole set. A press also sends
 * the action, while a call to updateCurSel from outside does not, so a host can set the value
 * without being called back.
 */
#include "calculator/TextChooseView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

TextChooseView::TextChooseView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeTextChoose)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.textActionBackColor());
    textLabel_ = addLabel(QRectF(15, 0, 100, frame().height()), style.textActionLabelFont(),
                          style.textActionLabelTextColor());
    for (int i = 0; i < 5; ++i) {
        // The buttons begin 10 points after the label and step by 38, so the third stands at 125 +
        // 2 * 38 = 201.
        auto* button = new Button(QRectF(15 + 100 + 10 + i * (30 + 8), 10, 30, 30));
        button->setTag(i);
        button->setTitle(QString::number(i + 1));
        button->setBorderWidth(0.5);
        button->setBorderColor(KQFlatSettings::separatorGrey());
        button->setBackgroundImage(Image::filled(KQFlatSettings::paleGrey()), Highlighted);
        button->titleLabel()->setFont(style.textActionLabelFont());
        connect(button, &Control::touchUpInside, this, [this, button] {
            // The selection is stored before the action goes out, so a receiver that reads
            // curSel() gets the new value.
            updateCurSel(button->tag());
            send(actionName_, button);
        });
        addSubview(button);
        btnArray_.append(button);
    }
    redraw();
}

void TextChooseView::updateText(const QString& text) {
    textLabel_->setText(text);
}

void TextChooseView::updateCurSel(qint64 index) {
    // An index outside 0 to 4 matches no tag, and every choice is then drawn unselected.
    curSel_ = index;
    redraw();
}

void TextChooseView::redraw() {
    for (Button* button : btnArray_) {
        const bool selected = button->tag() == curSel_;
        button->setSelected(selected);
        button->setBackgroundColor(selected ? KQFlatSettings::brandOrange() : QColor(Qt::white));
        button->setTitleColor(selected ? QColor(Qt::white) : KQFlatSettings::brandOrange());
    }
}
