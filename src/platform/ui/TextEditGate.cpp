#include "platform/ui/TextEditGate.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The text a key press would insert; empty for keys that delete, move or do nothing. In a view
// of several lines the return key inserts a line break.
QString insertedByKey(const QKeyEvent* key, bool multiline) {
    if (key->matches(QKeySequence::Paste)) {
        return QGuiApplication::clipboard()->text();
    }
    if (multiline && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        return QStringLiteral("\n");
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier)) {
        return QString();
    }
    return text;
}

} // namespace

TextEditGate::TextEditGate(QObject* owner, QWidget* editor, Shapes shapes)
    : QObject(owner), editor_(editor), shapes_(std::move(shapes)) {
    editor_->installEventFilter(this);
}

TextEditGate* TextEditGate::install(TextField* field, Allows allows) {
    return shape(field, [allows = std::move(allows)](Range range, const QString& replacement) {
        return !allows || allows(range, replacement) ? replacement : QString();
    });
}

TextEditGate* TextEditGate::shape(TextField* field, Shapes shapes) {
    return new TextEditGate(field, field->editor(), std::move(shapes));
}

TextEditGate* TextEditGate::shape(TextView* view, Shapes shapes) {
    return new TextEditGate(view, view->editor(), std::move(shapes));
}

TextEditGate::Range TextEditGate::replacedRange() const {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor_)) {
        if (line->hasSelectedText()) {
            return {line->selectionStart(), line->selectionLength()};
        }
        return {line->cursorPosition(), 0};
    }
    const QTextCursor cursor = static_cast<const QPlainTextEdit*>(editor_)->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextEditGate::insert(const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor_)) {
        line->insert(text);
        return;
    }
    auto* view = static_cast<QPlainTextEdit*>(editor_);
    QTextCursor cursor = view->textCursor();
    cursor.insertText(text);
    view->setTextCursor(cursor);
}

// An input method's event also carries the composition still under way: it goes on with only
// the commit changed.
bool TextEditGate::resendCommit(const QEvent* event, const QString& commit) {
    const auto* original = static_cast<const QInputMethodEvent*>(event);
    QInputMethodEvent shaped(original->preeditString(), original->attributes());
    shaped.setCommitString(commit, original->replacementStart(), original->replacementLength());
    resending_ = true;
    QCoreApplication::sendEvent(editor_, &shaped);
    resending_ = false;
    return true;
}

bool TextEditGate::eventFilter(QObject* watched, QEvent* event) {
    if (resending_ || !shapes_) {
        return QObject::eventFilter(watched, event);
    }
    QString inserted;
    const bool multiline = qobject_cast<QPlainTextEdit*>(editor_) != nullptr;
    if (event->type() == QEvent::KeyPress) {
        inserted = insertedByKey(static_cast<QKeyEvent*>(event), multiline);
    } else if (event->type() == QEvent::InputMethod) {
        inserted = static_cast<QInputMethodEvent*>(event)->commitString();
    }
    if (inserted.isEmpty()) {
        return QObject::eventFilter(watched, event);
    }
    const QString landing = shapes_(replacedRange(), inserted);
    if (landing == inserted) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::InputMethod) {
        return resendCommit(event, landing);
    }
    if (!landing.isEmpty()) {
        insert(landing);
    }
    return true;
}
