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

inline std::function<void(TextField*)> pasting(const char* text) {
    return [text](TextField* field) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keySequence(field->editor(), QKeySequence::Paste);
    };
}

inline void deleting(TextField* field) { QTest::keyClick(field->editor(), Qt::Key_Backspace); }

} // namespace FieldEdits
