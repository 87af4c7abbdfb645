#pragma once

#include "platform/ui/Touch.h"

#include <QObject>
#include <QPointer>
#include <functional>

class View;

// A behaviour attached to a view that turns the touches over the view and its subviews into
// a gesture. The first recognizer of a touch sequence to recognize wins it: the others fail,
// and the touched view is told its touches were cancelled (unless cancelsTouchesInView is
// off). Recognizers of deeper views are asked first. `action` is emitted at each state the
// owner acts on: began, changed, ended and cancelled for continuous gestures, ended for
// discrete ones.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

    explicit GestureRecognizer(QObject* parent = nullptr);
    ~GestureRecognizer() override;

    View* view() const;
    State state() const { return state_; }

    bool isEnabled() const { return enabled_; }
    // Turning a recognizer off while it tracks a gesture cancels the gesture.
    void setEnabled(bool enabled);

    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The touched view gets its touch-began only once this recognizer has failed.
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }

    // Asked when the gesture is about to begin; answering false makes it fail.
    void setShouldBegin(std::function<bool()> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }

    // Where the touch is now, in `view`'s coordinates (in the window's when null).
    QPointF locationInView(const View* view) const;

Q_SIGNALS:
    void action();

protected:
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled();
    // Back to the possible state once a touch sequence is over.
    virtual void reset();
    // Whether a touch on a control inside the view is left to the control.
    virtual bool yieldsToControls() const { return false; }

    const Touch& firstTouch() const { return first_; }
    const Touch& currentTouch() const { return current_; }

    // Possible -> Began, when allowed and no other recognizer has won; answers success.
    bool begin();
    void changed();
    void end();
    void cancel();
    void fail();
    // A discrete gesture recognized: Possible -> Ended, when no other recognizer has won.
    bool recognize();

private:
    friend class TouchRouter;
    friend class View;

    void attach(View* view);
    void detach();
    void setState(State state);
    void trackBegan(const Touch& touch);
    void trackMoved(const Touch& touch);
    void trackEnded(const Touch& touch);

    QPointer<View> view_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    std::function<bool()> shouldBegin_;
    Touch first_;
    Touch current_;
};
