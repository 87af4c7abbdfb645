#pragma once

#include "platform/ui/TextField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <functional>

// Edits a test makes in a text field as a person would, through its editor's keys, for tables
// of input-rule cases.
namespace FieldEdits {

inline std::function<void(TextField*)> typing(const char* text) {
    return [text](TextField* field) { QTest::keyClicks(field->editor(), QString::fromUtf8(text)); };
}

// Puts `text` on the clipboard and presses the paste key in the field.
inline void paste(TextField* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field->editor(), QKeySequence::Paste);
}

inline std::function<void(TextField*)> pasting(const char* text) {
    return [text](TextField* field) { paste(field, QString::fromUtf8(text)); };
}

inline void deleting(TextField* field) { QTest::keyClick(field->editor(), Qt::Key_Backspace); }

} // namespace FieldEdits
