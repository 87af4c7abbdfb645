#pragma once

#include "calculator/TextTextActionView.h"

// Row type 7: the loan tab's down-payment row before the first count, its label stronger.
class TextTextActionStrongView : public TextTextActionView {
    Q_OBJECT
public:
    TextTextActionStrongView();
};
