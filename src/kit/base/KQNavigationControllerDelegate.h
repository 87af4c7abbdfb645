#pragma once

class PanGestureRecognizer;

// Told of a KQNavigationController's drag: every pan event, and a drag that went back.
class KQNavigationControllerDelegate {
public:
    virtual ~KQNavigationControllerDelegate() = default;
    virtual void kqNavigationPaningGestureReceive(PanGestureRecognizer* recognizer) = 0;
    virtual void kqNavigationBack() = 0;
};
