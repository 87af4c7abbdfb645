#pragma once

#include "platform/ui/View.h"

#include <QStringList>

class Button;
class Label;
class RadioButton;

// A white panel of radio choices, two to a row, each a round button with its text beside it,
// over a green "确定" and a red "取消"; either button takes the panel away. Set `dataArray`,
// then build it with initPageView. What was chosen is read from the radio buttons.
class RadioPannel : public View {
    Q_OBJECT
public:
    static const QString kGroupId;

    RadioPannel();

    QStringList dataArray() const { return dataArray_; }
    void setDataArray(const QStringList& texts) { dataArray_ = texts; }
    QList<RadioButton*> radioArray() const { return radioArray_; }
    QList<Label*> labelArray() const { return labelArray_; }
    Button* sure() const { return sure_; }
    Button* cancel() const { return cancel_; }

    // Builds the choices from `dataArray`, in place of any built before.
    void initPageView();

private:
    void alloc_All();
    void addEvent_All();
    void addSubview_All();
    void refreshUI();
    void clearPage();
    void removePannel();

    QStringList dataArray_;
    QList<RadioButton*> radioArray_;
    QList<Label*> labelArray_;
    Button* sure_ = nullptr;
    Button* cancel_ = nullptr;
};
