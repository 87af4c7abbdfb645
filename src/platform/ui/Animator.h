#pragma once

#include <QEasingCurve>
#include <QVariant>
#include <functional>

class QObject;

// Block animations: the animatable properties that change inside `changes` (view frames,
// alpha, background colours, scroll offsets and insets) move to their new values over
// `seconds`, and `completion` runs once they all have arrived (finished true) or one of them
// was taken over by a newer change (finished false).
//
// One global switch makes every animation instant: the changes apply at once and the
// completion runs before animate() returns. Tests turn it on.
class Animator {
public:
    static void animate(double seconds, std::function<void()> changes,
                        std::function<void(bool finished)> completion = {},
                        const QEasingCurve& curve = QEasingCurve::InOutQuad);

    static void setInstant(bool instant);
    static bool isInstant();

    // For animatable setters: inside an animate() block the change becomes an animation of
    // `key` on `target` from `from` to `to`, each step handed to `apply`; elsewhere `apply`
    // runs with `to` at once. A running animation of the same key stops first either way.
    static void change(QObject* target, const char* key, const QVariant& from, const QVariant& to,
                       const std::function<void(const QVariant&)>& apply);
    static bool isAnimating(const QObject* target, const char* key);
    // Stops the animation of `key` on `target`; the value stays where it is.
    static void stop(QObject* target, const char* key);
};
