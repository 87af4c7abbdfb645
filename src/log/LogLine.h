#pragma once

#include <QString>
#include <QVariantMap>

// One record of a log file and its reading back for the upload. A line is
// "logtime:<time>,operatetype:<n>,source:<s>,info:<i>,nettype:<t>,remark:<r>". The caller's texts
// may hold the "," and ":" that separate the line and its pairs, or line breaks: they are
// written with "%", ",", ":", line feed and carriage return percent-escaped, and read back
// whole. Lines written before the escaping read back as they always did.
class LogLine {
public:
    // From the keys "LogTime", "OperateType" (read as an integer), "Source", "Info", "NetType"
    // and "Remark"; without the line feed.
    static QString format(const QVariantMap& param);

    // The pairs of one line, keyed by their names, all values texts: a piece between commas
    // gives a pair when it holds a colon; "logtime" keeps the colons of its time, any other
    // value ends at its first colon. A later pair of the same name replaces an earlier one.
    // Empty when the line gives no pair.
    static QVariantMap parse(const QString& line);

    static QString escape(const QString& value);
    // Undoes escape(); any other "%" stays as it is.
    static QString unescape(const QString& value);
};
