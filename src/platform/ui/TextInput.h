#pragma once

#include <QString>
#include <QVariant>

// What text fields and text views share for input rules: their text, whether an input-method
// composition (pinyin being typed) is under way, and values attached under keys. Only the key
// "limit" is kept (the maximum number of characters a rule may cut the text to); any other
// key is ignored when set and reads as nothing.
//
// After every change the user makes (typing, pasting, committing a composition), a field
// posts TextFieldTextDidChangeNotification and a view TextViewTextDidChangeNotification
// through the default notification centre, with itself (a QObject*) as the object; while
// the notification is delivered, textBeforeChange gives the text as it was before that change,
// so that a rule can tell what the change brought.
class TextInput {
public:
    static const QString LimitKey;
    static const QString TextFieldTextDidChangeNotification;
    static const QString TextViewTextDidChangeNotification;

    virtual ~TextInput() = default;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual bool hasMarkedText() const = 0;
    // The text just before the latest change the user made.
    virtual QString textBeforeChange() const = 0;

    void setValue(const QString& key, const QVariant& value);
    QVariant value(const QString& key) const;

private:
    QVariant limit_;
};
