#include "platform/ui/CompositionTracker.h"

#include <QInputMethodEvent>

CompositionTracker::CompositionTracker(QObject* editor) : QObject(editor) { editor->installEventFilter(this); }

bool CompositionTracker::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    } else if (event->type() == QEvent::FocusOut) {
        composing_ = false;
    }
    return false;
}
