#include "support/Ui.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace {

bool showsText(QWidget* widget, const QString& text) {
    if (auto* button = qobject_cast<Button*>(widget)) {
        return button->currentTitle() == text;
    }
    if (auto* label = qobject_cast<Label*>(widget)) {
        // A button's title label is found as its button.
        return label->text() == text && !qobject_cast<Button*>(label->parentWidget());
    }
    if (auto* field = qobject_cast<TextField*>(widget)) {
        return field->text() == text || (field->text().isEmpty() && field->placeholder() == text);
    }
    return false;
}

// Whether a finger at the widget's centre lands on it (or inside it).
bool isOnTop(QWidget* widget) {
    QWidget* target = Finger::targetAt(widget, QRectF(widget->rect()).center());
    return target == widget || widget->isAncestorOf(target);
}

QWidget* pick(QWidget* root, const std::function<bool(QWidget*)>& matches) {
    QWidget* covered = nullptr;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !matches(widget)) {
            continue;
        }
        if (isOnTop(widget)) {
            return widget;
        }
        if (!covered) {
            covered = widget;
        }
    }
    return covered;
}

} // namespace

QWidget* Ui::findByText(QWidget* root, const QString& text) {
    return pick(root, [&text](QWidget* widget) { return showsText(widget, text); });
}

QWidget* Ui::findByObjectName(QWidget* root, const QString& name) {
    return pick(root, [&name](QWidget* widget) { return widget->objectName() == name; });
}

bool Ui::press(QWidget* root, const QString& text) {
    QWidget* widget = findByText(root, text);
    if (widget) {
        Finger::tap(widget);
    }
    return widget != nullptr;
}

void Ui::typeInto(TextField* field, const QString& text) {
    Finger::tap(field);
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character.unicode() < 0x80) {
            QTest::keyClick(field->editor(), character.toLatin1());
        } else {
            // No key types a Chinese character or an emoji: the input method commits it, an
            // emoji's two code units together.
            const qsizetype units = character.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(at, units));
            QCoreApplication::sendEvent(field->editor(), &commit);
            at += units - 1;
        }
    }
}

bool Ui::typeInto(QWidget* root, const QString& fieldText, const QString& text) {
    auto* field = qobject_cast<TextField*>(findByText(root, fieldText));
    if (field) {
        typeInto(field, text);
    }
    return field != nullptr;
}

void Ui::clear(TextField* field) {
    field->editor()->end(false);
    while (!field->text().isEmpty()) {
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
    }
}

QList<View*> Ui::shownOverlays(const Window* window) {
    QList<View*> shown = window->overlays();
    shown.removeIf([](const View* overlay) { return overlay->isHidden(); });
    return shown;
}
