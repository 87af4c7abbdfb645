#pragma once

#include "calculator/TextTextView.h"

// Row type 16: a grey sub-total row of the loan tab.
class TextTextGrayView : public TextTextView {
    Q_OBJECT
public:
    TextTextGrayView();
};
