#include "platform/ui/TextInput.h"

const QString TextInput::LimitKey = QStringLiteral("limit");
const QString TextInput::TextFieldTextDidChangeNotification = QStringLiteral("UITextFieldTextDidChangeNotification");
const QString TextInput::TextViewTextDidChangeNotification = QStringLiteral("UITextViewTextDidChangeNotification");

void TextInput::setValue(const QString& key, const QVariant& value) {
    if (key == LimitKey) {
        limit_ = value;
    }
}

QVariant TextInput::value(const QString& key) const { return key == LimitKey ? limit_ : QVariant(); }
