#pragma once

#include "platform/ui/Button.h"

// One key of the numeric keypad: a large first line and a small second line (the telephone
// letters), white, whose texts turn white while pressed. It sends nothing.
class NumberBtn : public Button {
    Q_OBJECT
public:
    explicit NumberBtn(const QRectF& frame = QRectF());

    void updateContentA(const QString& text);
    void updateContentB(const QString& text);
    QString textContentA() const { return textContentA_; }
    QString textContentB() const { return textContentB_; }
    Button* contentA() const { return contentA_; }
    Button* contentB() const { return contentB_; }

protected:
    void stateDidChange() override;

private:
    Button* contentA_;
    Button* contentB_;
    QString textContentA_;
    QString textContentB_;
};
