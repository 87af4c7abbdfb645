#pragma once

#include <QByteArray>
#include <QVariantMap>

// The query text of a GET: one "key=value" pair per entry, joined by "&", ordered by key
// without regard to case. A list gives "key[]=item" per item, a dictionary "key[inner]=value"
// per inner entry (nested as deep as the value goes). Keys and values are percent-escaped in
// UTF-8; only letters, digits and "-._~" stay as they are, and "[" and "]" in keys. Numbers
// are written in decimal (flags as 1 and 0), texts as they are.
class QueryString {
public:
    // Appends the query, escaped, to `url`: a request's URL is built in one buffer.
    static void appendTo(QByteArray& url, const QVariantMap& parameters);
};
