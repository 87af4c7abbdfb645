#pragma once

#include "calculator/TextTextView.h"

// Row type 11: a section title with its sum ("必要花费", "商业保险").
class TextTextSecTitleView : public TextTextView {
    Q_OBJECT
public:
    TextTextSecTitleView();
};
