#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// A remote notification reduced to what the app acts on. The server puts "t" (the message
// type), "nid" (type 208) or "cn" (type 209) either at the top of the payload, or as a JSON
// text under "payload" holding a list of {"n": name, "v": value} pairs; when "payload" is
// there, only it counts. Whatever is outside that form reads as type 0 and does nothing.
class PushMessageInfo {
public:
    static constexpr qint32 kNewSystemNotice = 208;
    static constexpr qint32 kNewPendingLeads = 209;

    qint32 messageType = 0;
    qint32 customerNum = 0; // new leads, type 209 only
    qint32 nid = 0;         // the new notice's id, type 208 only

    static PushMessageInfo initWithDic(const QJsonObject& payload);

    // Leading blanks, an optional sign, then digits; a number is cut to its whole part. Clamped
    // to 32 bits; anything else, or a text without a leading number, is 0.
    static qint32 intValue(const QJsonValue& value);

private:
    // The "payload" text folded into one name-to-value table, later pairs winning; a pair
    // without a value removes its name.
    static QJsonObject pairsOf(const QJsonValue& payload);
};

Q_DECLARE_METATYPE(PushMessageInfo)
