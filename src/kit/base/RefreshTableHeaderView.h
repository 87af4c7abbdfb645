#pragma once

#include "platform/ui/View.h"

class CircleView;
class Label;

// What the user sees above the first row while pulling a list down or while it refreshes:
// the status line, the last-update line and the progress ring. It lies just above the
// content's top edge; its parts are placed upwards from that edge.
class RefreshTableHeaderView : public View {
    Q_OBJECT
public:
    enum class State { Normal, Pulling, Loading };

    static constexpr double Height = 60;

    RefreshTableHeaderView();

    State state() const { return state_; }
    // Shows the state's status text; leaving loading fills the ring, loading fills and spins it.
    void setState(State state);
    void setTextColor(const QColor& color);
    // An empty text moves the status line down to where the last-update line would be.
    void setLastUpdatedText(const QString& text);

    Label* statusLabel() const { return statusLabel_; }
    Label* lastUpdatedLabel() const { return lastUpdatedLabel_; }
    CircleView* circleView() const { return circleView_; }

protected:
    void layoutSubviews() override;

private:
    State state_ = State::Normal;
    Label* statusLabel_;
    Label* lastUpdatedLabel_;
    CircleView* circleView_;
};
