/*
 * Lays out the keys from one table of text pairs, so a key's texts, its place in the grid and its
 * index in the button list all follow the table order.
 */
#include "calculator/NumberInputView.h"

#include "calculator/NumberBtn.h"
#include "kit/style/KQFlatSettings.h"

NumberInputView::NumberInputView(const QPointF& origin) : View(QRectF(origin, QSizeF(340, 225))) {
    setBackgroundColor(KQFlatSettings::separatorGrey());
    btnContentArray_ = {{"1", ""},     {"2", "ABC"}, {"3", "DEF"},  {"4", "GHI"}, {"5", "JKL"}, {"6", "MNO"},
                        {"7", "PQRS"}, {"8", "TUV"}, {"9", "WXYZ"}, {"C", ""},    {"0", ""},    {"计算", ""}};
    for (int i = 0; i < btnContentArray_.size(); ++i) {
        // The step is one point larger than the key both ways, which leaves the lines between
        // keys. Index 5 lands in column 2 of row 1, at (214, 56).
        auto* key = new NumberBtn(QRectF(107 * (i % 3), 56 * (i / 3), 106, 55));
        key->updateContentA(btnContentArray_.at(i).first);
        key->updateContentB(btnContentArray_.at(i).second);
        addSubview(key);
        btnArray_.append(key);
    }
}
