#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What an endpoint answers, sent in the API's envelope {"returncode", "message", "result"}.
struct FakeReply {
    qint64 returnCode = 0;
    QString message;
    QJsonValue result = QJsonValue::Null;

    static FakeReply ok(const QJsonValue& result = QJsonValue::Null, const QString& message = "成功");
    // A result holding `entries` as its list.
    static FakeReply list(const QJsonArray& entries, const QString& message = "成功");
    // Page `pageIndex` (from 1) of `rows`, `pageSize` rows a page, with the counts.
    static FakeReply page(const QJsonArray& rows, int pageIndex, int pageSize);
    static FakeReply refuse(qint64 returnCode, const QString& message);

    QJsonObject envelope() const;
};
