#pragma once

#include "platform/ui/View.h"

#include <QList>
#include <QStringList>
#include <utility>

class NumberBtn;

// A telephone-style numeric keypad of twelve keys (1 to 9 with their letters, "C", "0",
// "计算") in rows of three, 340 by 225 points with one-point grey lines between the keys. It
// is a finished view without key events: a host that shows it attaches what the keys do.
class NumberInputView : public View {
    Q_OBJECT
public:
    explicit NumberInputView(const QPointF& origin = QPointF());

    QList<NumberBtn*> btnArray() const { return btnArray_; }
    QList<std::pair<QString, QString>> btnContentArray() const { return btnContentArray_; }

private:
    QList<NumberBtn*> btnArray_;
    QList<std::pair<QString, QString>> btnContentArray_;
};
