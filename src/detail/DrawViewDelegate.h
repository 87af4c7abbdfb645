#pragma once

class Button;

// Hears a tap on an evaluation row that has details; the button's tag is the row's position.
class DrawViewDelegate {
public:
    virtual ~DrawViewDelegate() = default;
    virtual void buttonDidClicked(Button* button) = 0;
};
