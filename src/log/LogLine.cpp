/*
 * Turns one log record into a single line of text and back. Escaping keeps separators and line
 * breaks out of the free texts, so parse can split first at commas, then at colons, and unescape
 * only the pieces it has cut out.
 */
#include "log/LogLine.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// "%" first, so the escapes the later pairs write are not escaped again.
const std::array<std::pair<QChar, QLatin1String>, 5> kEscapes{{
    {u'%', QLatin1String("%25")},
    {u',', QLatin1String("%2C")},
    {u':', QLatin1String("%3A")},
    {u'\n', QLatin1String("%0A")},
    {u'\r', QLatin1String("%0D")},
}};

const QString kLogTime = QStringLiteral("logtime");

} // namespace

// The texts go in through one arg call, which replaces all places in one pass, so a "%1" inside a
// value is not taken for a place. The time stays unescaped, which parse allows for.
QString LogLine::format(const QVariantMap& param) {
    return QStringLiteral("logtime:%1,operatetype:%2,source:%3,info:%4,nettype:%5,remark:%6")
        .arg(param.value("LogTime").toString(), QString::number(param.value("OperateType").toInt()),
             escape(param.value("Source").toString()), escape(param.value("Info").toString()),
             escape(param.value("NetType").toString()), escape(param.value("Remark").toString()));
}

QVariantMap LogLine::parse(const QString& line) {
    QVariantMap entry;
    for (const QString& piece : line.split(u',')) {
        const QStringList parts = piece.split(u':');
        if (parts.size() < 2) {
            continue;
        }
        const QString& key = parts.at(0);
        // In "logtime:10:20:30" the value starts at 0 + 7 + 1 = 8, past the key and its colon, and
        // keeps its own colons.
        if (key == kLogTime) {
            entry.insert(key, piece.mid(piece.indexOf(kLogTime) + kLogTime.size() + 1));
        } else {
            entry.insert(key, unescape(parts.at(1)));
        }
    }
    return entry;
}

QString LogLine::escape(const QString& value) {
    QString escaped = value;
    for (const auto& [character, code] : kEscapes) {
        escaped.replace(character, code);
    }
    return escaped;
}

QString LogLine::unescape(const QString& value) {
    QString text;
    text.reserve(value.size());
    // One pass from left to right, never looking again at what it wrote: "%252C" gives "%2C", not
    // a comma. A "%" too near the end for a full code matches nothing and is copied.
    for (qsizetype i = 0; i < value.size(); ++i) {
        bool replaced = false;
        if (value.at(i) == u'%') {
            const QStringView code = QStringView(value).mid(i, 3);
            for (const auto& [character, escape] : kEscapes) {
                if (code.compare(escape, Qt::CaseInsensitive) == 0) {
                    text.append(character);
                    i += 2;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            text.append(value.at(i));
        }
    }
    return text;
}
