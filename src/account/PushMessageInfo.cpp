/*
 * Turns a notification's JSON into a message type and the one number that goes with it.
 * initWithDic first settles on a flat table, either the payload itself or the pairs folded by
 * pairsOf, then reads it through intValue. Malformed input isn't reported: it ends as an empty
 * table or a 0.
 */
#include "account/PushMessageInfo.h"

#include "account/PushEntity.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The 32-bit limits are held in 64 bits so that kMax + 1 and the running product below can't
// overflow.
constexpr qint64 kMin = std::numeric_limits<qint32>::min();
constexpr qint64 kMax = std::numeric_limits<qint32>::max();

qint32 clamped(qint64 value) {
    return qint32(std::clamp(value, kMin, kMax));
}

qint32 leadingInteger(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    // Past 32 bits the value only needs to stay past them, so the digits stop counting there.
    qint64 magnitude = 0;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at) {
        // The cap is kMax + 1, not kMax, so that the lowest value still fits: "-2147483648" keeps
        // its magnitude and negates to kMin, while "2147483648" is clamped to kMax.
        magnitude = std::min(magnitude * 10 + (text.at(at).unicode() - u'0'), kMax + 1);
    }
    return clamped(negative ? -magnitude : magnitude);
}

} // namespace

qint32 PushMessageInfo::intValue(const QJsonValue& value) {
    if (value.isString()) {
        return leadingInteger(value.toString());
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // NaN would pass through the clamp, and converting it to an integer is undefined.
        if (std::isnan(number))
            return 0;
        // The clamp comes before the cast, since casting a double outside the 32-bit range is
        // undefined; -3.7 gives -3.
        return qint32(std::clamp(std::trunc(number), double(kMin), double(kMax)));
    }
    return 0;
}

QJsonObject PushMessageInfo::pairsOf(const QJsonValue& payload) {
    QJsonObject table;
    if (!payload.isString()) {
        return table;
    }
    const QJsonDocument document = QJsonDocument::fromJson(payload.toString().toUtf8());
    // A text that doesn't parse, or whose top level isn't a list, gives an empty array and so an
    // empty table.
    const QJsonArray pairs = document.array();
    for (const QJsonValue& pair : pairs) {
        const std::optional<PushEntity> entity =
            pair.isObject() ? PushEntity::fromJson(pair.toObject()) : std::nullopt;
        if (!entity || !entity->key) {
            continue;
        }
        if (entity->value) {
            table.insert(*entity->key, *entity->value);
        } else {
            table.remove(*entity->key);
        }
    }
    return table;
}

PushMessageInfo PushMessageInfo::initWithDic(const QJsonObject& payload) {
    // The presence of the name decides, not its content: a "payload" that is null or an object
    // still hides the top-level entries and gives type 0.
    const QJsonObject entries =
        payload.contains(QStringLiteral("payload")) ? pairsOf(payload.value("payload")) : payload;
    PushMessageInfo info;
    info.messageType = intValue(entries.value("t"));
    if (info.messageType == kNewPendingLeads) {
        info.customerNum = intValue(entries.value("cn"));
    } else if (info.messageType == kNewSystemNotice) {
        info.nid = intValue(entries.value("nid"));
    }
    return info;
}
