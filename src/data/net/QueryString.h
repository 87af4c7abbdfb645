#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The query text of a GET: one "key=value" pair per entry, joined by "&", ordered by key
// without regard to case. A list gives "key[]=item" per item, a dictionary "key[inner]=value"
// per inner entry (nested as deep as the value goes). Keys and values are percent-escaped in
// UTF-8; only letters, digits and "-._~" stay as they are, and "[" and "]" in keys.
class QueryString {
public:
    static QString build(const QVariantMap& parameters);
    static QString escapeValue(const QString& text);
    static QString escapeKey(const QString& text);
    // Numbers in decimal (flags as 1 and 0), texts as they are.
    static QString valueText(const QVariant& value);
};
