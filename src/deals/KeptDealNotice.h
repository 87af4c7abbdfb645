#pragma once

#include "data/sync/DealUpload.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QPointer>

// The line under the deal form's rows while the form shows a deal kept in the salesperson's file:
// it says what the app knows of it (not recorded, on its way, maybe recorded and looked up at the
// next "提交", or recorded with a change that waits), asks for the photo again where the kept one
// could not be read or is gone, counts the other kept deals that wait, and offers "放弃" to
// discard the deal shown, except while its send is on its way. A long line wraps: it is as tall
// as its words need.
class KeptDealNotice : public View {
    Q_OBJECT
public:
    using State = DealUpload::State;
    static constexpr double kHeight = 30;

    KeptDealNotice();

    Label* textLabel() const { return textLabel_; }
    Button* discardButton() const { return discardButton_; }

    // The deal shown is kept, in `state`; `photoLost` when its photo could not be read,
    // `othersWaiting` the kept deals besides it. "放弃" shows unless the state is on its way.
    void showKept(State state, bool photoLost, qint64 othersWaiting);
    // The height the line needs at `width`: kHeight, or more where its words wrap.
    double heightFor(double width) const;

    static QString textFor(State state, bool photoLost, qint64 othersWaiting);
    // What "放弃" asks before it discards the deal of that VIN.
    static QString discardQuestion(State state, const QString& vin);

protected:
    void layoutSubviews() override;

private:
    double textWidthIn(double width) const;

    QPointer<Label> textLabel_;
    QPointer<Button> discardButton_;
};
