#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>

// The line under the deal form's rows while the form shows a deal kept in the salesperson's file
// and not recorded: it says so, asks for the photo again where the kept one could not be read,
// counts the other kept deals that wait, and offers "放弃" to discard the deal shown.
class KeptDealNotice : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 30;

    KeptDealNotice();

    Label* textLabel() const { return textLabel_; }
    Button* discardButton() const { return discardButton_; }

    // The deal shown is kept; `photoLost` when its photo could not be read, `othersWaiting` the
    // kept deals besides it.
    void showKept(bool photoLost, qint64 othersWaiting);

    static QString textFor(bool photoLost, qint64 othersWaiting);

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> textLabel_;
    QPointer<Button> discardButton_;
};
