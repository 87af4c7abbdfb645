#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// A template button of the picker shows its text in a wrapped label of its own.
struct TemplateButtonText {
    static bool shows(Button* button, const QString& text) {
        for (Label* label : button->findChildren<Label*>()) {
            if (label != button->titleLabel() && label->isVisibleTo(button) && label->text() == text) {
                return true;
            }
        }
        return false;
    }
};
