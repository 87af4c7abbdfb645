#include "platform/ui/TextEditGate.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// The text a key press inserts, decided as the editing widgets decide it: a formatting
// character (a joiner, a direction mark) always; nothing else under Ctrl or Ctrl+Shift; then a
// printable character, a private-use one, an emoji given as a surrogate pair and, in a view, a
// tab. Empty for keys that delete, move or do nothing. In a view the return key inserts a line
// break.
QString insertedByKey(const QKeyEvent* key, bool multiline) {
    if (multiline && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        return QStringLiteral("\n");
    }
    const QString text = key->text();
    if (text.isEmpty()) {
        return QString();
    }
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format) {
        return text;
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return QString();
    }
    const bool surrogatePair = first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    const bool inserts = first.isPrint() || first.category() == QChar::Other_PrivateUse || surrogatePair ||
                         (multiline && first == u'\t');
    return inserts ? text : QString();
}

} // namespace

TextEditGate::TextEditGate(QObject* owner, QWidget* editor, Shapes shapes)
    : QObject(owner), editor_(editor), shapes_(std::move(shapes)) {
    editor_->installEventFilter(this);
}

TextEditGate* TextEditGate::install(TextField* field, Allows allows) {
    return shape(field, [allows = std::move(allows)](Range range, const QString& replacement, Entry) {
        return !allows || allows(range, replacement) ? replacement : QString();
    });
}

TextEditGate* TextEditGate::shape(TextField* field, Shapes shapes) {
    return new TextEditGate(field, field->editor(), std::move(shapes));
}

TextEditGate* TextEditGate::shape(TextView* view, Shapes shapes) {
    return new TextEditGate(view, view->editor(), std::move(shapes));
}

TextEditGate::Range TextEditGate::selection() const {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor_)) {
        if (line->hasSelectedText()) {
            return {line->selectionStart(), line->selectionLength()};
        }
        return {line->cursorPosition(), 0};
    }
    const QTextCursor cursor = static_cast<const QPlainTextEdit*>(editor_)->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// An input method's commit first removes the selection, then replaces its own range, counted
// from the cursor (a negative start reaches back before it), in what is left.
TextEditGate::Range TextEditGate::replacedRange(const QInputMethodEvent* commit) const {
    const Range selected = selection();
    if (!commit || (commit->replacementStart() == 0 && commit->replacementLength() == 0)) {
        return selected;
    }
    const auto* line = qobject_cast<const QLineEdit*>(editor_);
    const qsizetype length =
        line ? line->text().size() : static_cast<const QPlainTextEdit*>(editor_)->toPlainText().size();
    const int rest = int(length) - selected.length;
    const int from = std::clamp(selected.location + commit->replacementStart(), 0, rest);
    const int replaced = std::clamp(commit->replacementLength(), 0, rest - from);
    return {selected.length == 0 ? from : std::min(from, selected.location), selected.length + replaced};
}

bool TextEditGate::isReadOnly() const {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor_)) {
        return line->isReadOnly();
    }
    return static_cast<const QPlainTextEdit*>(editor_)->isReadOnly();
}

// The clipboard is read here and nowhere else: its owner may answer only once, or be gone by
// the time the editor's own paste would read it again. What was read, as the gate shapes it,
// is inserted here; a clipboard with no text changes nothing.
bool TextEditGate::paste() {
    if (isReadOnly()) {
        return false;
    }
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty()) {
        return true;
    }
    const QString landing = shapes_(selection(), pasted, Entry::Pasted);
    if (!landing.isEmpty()) {
        insert(landing);
    }
    return true;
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
// the commit changed. A refused commit replaces nothing either, so the text stays as it was.
bool TextEditGate::resendCommit(const QInputMethodEvent* event, const QString& commit) {
    QInputMethodEvent shaped(event->preeditString(), event->attributes());
    if (commit.isEmpty()) {
        shaped.setCommitString(QString());
    } else {
        shaped.setCommitString(commit, event->replacementStart(), event->replacementLength());
    }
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
    const QInputMethodEvent* commit = nullptr;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            return paste();
        }
        inserted = insertedByKey(key, qobject_cast<QPlainTextEdit*>(editor_) != nullptr);
    } else if (event->type() == QEvent::InputMethod) {
        commit = static_cast<QInputMethodEvent*>(event);
        inserted = commit->commitString();
    }
    if (inserted.isEmpty()) {
        return QObject::eventFilter(watched, event);
    }
    const QString landing = shapes_(replacedRange(commit), inserted, Entry::Typed);
    if (landing == inserted) {
        return QObject::eventFilter(watched, event);
    }
    if (commit) {
        return resendCommit(commit, landing);
    }
    if (!landing.isEmpty()) {
        insert(landing);
    }
    return true;
}
