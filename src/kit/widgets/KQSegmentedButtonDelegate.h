#pragma once

#include <QtGlobal>

class Button;

// May stop a press on a KQSegmentedButton before it selects anything.
class KQSegmentedButtonDelegate {
public:
    virtual ~KQSegmentedButtonDelegate() = default;

    // False stops the press: the selection and the callback stay untouched.
    virtual bool buttonPressed(qint64 index, Button* button) = 0;
};
