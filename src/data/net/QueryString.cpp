/*
 * Writes a parameter map as query text straight into the caller's buffer. appendTo sorts the
 * entries and sends plain values to appendPair and lists or dictionaries to appendNested, which
 * calls itself for deeper levels. One `first` flag is passed by reference through all of them, so
 * separators come out right at any depth.
 */
#include "data/net/QueryString.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Brackets are kept only in keys, where they carry the nesting; in a value they become "%5B" and
// "%5D".
bool staysAsItIs(uchar c, bool inKey) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || (inKey && (c == '[' || c == ']'));
}

void appendEscapedByte(QByteArray& out, uchar c, bool inKey) {
    if (staysAsItIs(c, inKey)) {
        out.append(char(c));
        return;
    }
    // The high four bits give the first digit and the low four the second: a space, 0x20, becomes
    // "%20".
    const char escaped[] = {'%', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
    out.append(escaped, 3);
}

void appendEscaped(QByteArray& out, const QString& text, bool inKey) {
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) { // the usual case: no UTF-8 copy needed
        for (QChar c : text) {
            appendEscapedByte(out, uchar(c.unicode()), inKey);
        }
        return;
    }
    // Each UTF-8 byte is escaped by itself: "é" is C3 A9 and gives "%C3%A9". The cast to uchar
    // keeps bytes above 0x7F from going negative and indexing outside kHexDigits.
    for (char byte : text.toUtf8()) {
        appendEscapedByte(out, uchar(byte), inKey);
    }
}

void appendValue(QByteArray& out, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        out.append(QByteArray::number(value.toLongLong()));
        return;
    // Unsigned values have their own branch, as those above the signed 64-bit maximum would not
    // survive toLongLong().
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out.append(QByteArray::number(value.toULongLong()));
        return;
    case QMetaType::Bool:
        out.append(value.toBool() ? '1' : '0');
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same double: 0.1 gives "0.1", not a long
        // binary tail.
        appendEscaped(out, QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest), false);
        return;
    default:
        appendEscaped(out, value.toString(), false);
    }
}

using Entries = QVarLengthArray<QVariantMap::const_iterator, 16>;

// The result holds iterators into `map`, not copies, so the map must outlive it and stay unchanged
// meanwhile.
Entries sortedEntries(const QVariantMap& map) {
    Entries entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        entries.append(it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const int order = a.key().compare(b.key(), Qt::CaseInsensitive);
        // Keys that differ only in case fall back to an exact comparison, which gives them a fixed
        // order: "b", "a", "A" come out as "A", "a", "b".
        return order != 0 ? order < 0 : a.key() < b.key();
    });
    return entries;
}

bool isNested(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
           type == QMetaType::QStringList;
}

// One pair: the key is written by `writeKey`; a null value gives the key alone.
template <class WriteKey>
void appendPair(QByteArray& out, bool& first, WriteKey writeKey, const QVariant& value) {
    if (!first) {
        out.append('&');
    }
    first = false;
    writeKey();
    if (!value.isNull()) {
        out.append('=');
        appendValue(out, value);
    }
}

// The pairs of a list or dictionary whose key, escaped, is `escapedKey`.
void appendNested(QByteArray& out, bool& first, const QByteArray& escapedKey, const QVariant& value) {
    // `key` arrives already escaped and is written as it is; escaping it again would turn each "%"
    // into "%25".
    auto append = [&](const QByteArray& key, const QVariant& item) {
        if (isNested(item)) {
            appendNested(out, first, key, item);
        } else {
            appendPair(
                out, first, [&] { out.append(key); }, item);
        }
    };
    if (value.typeId() == QMetaType::QVariantMap) {
        // Held in a local because sortedEntries keeps iterators into it for the whole loop.
        const QVariantMap inner = value.toMap();
        for (const auto& entry : sortedEntries(inner)) {
            // For {"a": {"b": {"c": 1}}} the key grows from "a" to "a[b]" to "a[b][c]", giving
            // "a[b][c]=1".
            QByteArray key = escapedKey + '[';
            appendEscaped(key, entry.key(), true);
            append(key + ']', entry.value());
        }
        return;
    }
    const QByteArray key = escapedKey + "[]";
    // toList() also converts a text list, so one loop serves both list types. Items 1 and 2 under
    // "ids" give "ids[]=1&ids[]=2"; an empty list adds no pair and leaves `first` as it was.
    for (const QVariant& item : value.toList()) {
        append(key, item);
    }
}

} // namespace

// Writes neither a "?" nor a leading "&": `url` must already end where the first pair belongs.
void QueryString::appendTo(QByteArray& url, const QVariantMap& parameters) {
    bool first = true;
    for (const auto& entry : sortedEntries(parameters)) {
        if (isNested(entry.value())) {
            QByteArray key;
            appendEscaped(key, entry.key(), true);
            appendNested(url, first, key, entry.value());
        } else {
            appendPair(
                url, first, [&] { appendEscaped(url, entry.key(), true); }, entry.value());
        }
    }
}
