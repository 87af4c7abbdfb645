#include "platform/ui/TextEditGate.h"

#include "platform/ui/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The text a key press would insert; empty for keys that delete, move or do nothing.
QString insertedByKey(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Paste)) {
        return QGuiApplication::clipboard()->text();
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)) {
        return QString();
    }
    return text;
}

TextEditGate::Range replacedRange(const QLineEdit* editor) {
    if (editor->hasSelectedText()) {
        return {editor->selectionStart(), editor->selectionLength()};
    }
    return {editor->cursorPosition(), 0};
}

} // namespace

TextEditGate::TextEditGate(TextField* field, Allows allows)
    : QObject(field), editor_(field->editor()), allows_(std::move(allows)) {
    editor_->installEventFilter(this);
}

TextEditGate* TextEditGate::install(TextField* field, Allows allows) { return new TextEditGate(field, std::move(allows)); }

bool TextEditGate::eventFilter(QObject* watched, QEvent* event) {
    QString inserted;
    if (event->type() == QEvent::KeyPress) {
        inserted = insertedByKey(static_cast<QKeyEvent*>(event));
    } else if (event->type() == QEvent::InputMethod) {
        inserted = static_cast<QInputMethodEvent*>(event)->commitString();
    }
    if (!inserted.isEmpty() && allows_ && !allows_(replacedRange(editor_), inserted)) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}
