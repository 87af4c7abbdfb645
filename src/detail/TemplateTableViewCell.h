#pragma once

#include "kit/widgets/SwipeButtonCell.h"
#include "platform/ui/Label.h"

#include <QPointer>

// A row of the template list: "模板<n>" over the template's text, wrapped over as many lines as
// it needs; swiped left it shows "删除".
class TemplateTableViewCell : public SwipeButtonCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "templateTableViewCell"

    explicit TemplateTableViewCell(const QString& reuseIdentifier = kReuseIdentifier);

    // The row height for `content`: its wrapped height in the content font within 300 points,
    // plus room for the title.
    static double heightForContent(const QString& content);

    // Shows the template at `number` (counted from 1) with its text.
    void showTemplate(int number, const QString& content);

    Label* lbTitle() const { return lbTitle_; }
    Label* lbContent() const { return lbContent_; }

private:
    QPointer<Label> lbTitle_;
    QPointer<Label> lbContent_;
};
