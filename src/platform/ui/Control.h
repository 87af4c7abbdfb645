#pragma once

#include "platform/ui/View.h"

// A view that reacts to touches by itself and reports them as events: touch down, the finger
// dragged back in or out, touch up inside or outside, cancel, and value changed for controls
// that hold a value. It keeps
// the touches it gets; a disabled control ignores them.
class Control : public View {
    Q_OBJECT
public:
    enum StateFlag { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    Q_DECLARE_FLAGS(States, StateFlag)

    enum class HorizontalAlignment { Center, Left, Right, Fill };

    using View::View;

    States state() const;
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    HorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(HorizontalAlignment alignment);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

Q_SIGNALS:
    void touchDown();
    void touchDragEnter();
    void touchDragExit();
    void touchUpInside();
    void touchUpOutside();
    void touchCancel();
    void valueChanged();

protected:
    // Called after the highlighted, selected or enabled state changed.
    virtual void stateDidChange();
    // Where a lifted touch still counts as inside: the bounds grown by a finger's slack.
    bool touchIsInside(const Touch& touch) const;
    void changeEvent(QEvent* event) override;

private:
    bool selected_ = false;
    bool highlighted_ = false;
    bool touching_ = false;
    HorizontalAlignment horizontalAlignment_ = HorizontalAlignment::Center;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Control::States)
