#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>

// The line under the deal form's rows while the form shows a deal kept in the salesperson's file
// and not known to be recorded: it says what the app knows (not recorded, or maybe recorded and
// looked up at the next "提交"), asks for the photo again where the kept one could not be read or
// is gone, counts the other kept deals that wait, and offers "放弃" to discard the deal shown.
class KeptDealNotice : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 30;

    KeptDealNotice();

    Label* textLabel() const { return textLabel_; }
    Button* discardButton() const { return discardButton_; }

    // The deal shown is kept; `maybeRecorded` while a send of it may be stored, `photoLost` when
    // its photo could not be read, `othersWaiting` the kept deals besides it.
    void showKept(bool maybeRecorded, bool photoLost, qint64 othersWaiting);

    static QString textFor(bool maybeRecorded, bool photoLost, qint64 othersWaiting);
    // What "放弃" asks before it discards the deal of that VIN.
    static QString discardQuestion(bool maybeRecorded, const QString& vin);

protected:
    void layoutSubviews() override;

private:
    QPointer<Label> textLabel_;
    QPointer<Button> discardButton_;
};
