#pragma once

#include "platform/ui/View.h"

class Label;

// The header or footer a table shows for a section that has a title and no view of its own.
class TableHeaderFooterView : public View {
    Q_OBJECT
public:
    explicit TableHeaderFooterView(const QString& title);

    Label* textLabel() const { return label_; }

protected:
    void layoutSubviews() override;

private:
    Label* label_;
};
