#include "fakeserver/FakeReply.h"

FakeReply FakeReply::ok(const QJsonValue& result, const QString& message) { return {0, message, result}; }

FakeReply FakeReply::list(const QJsonArray& entries, const QString& message) {
    return ok(QJsonObject{{"list", entries}}, message);
}

FakeReply FakeReply::page(const QJsonArray& rows, int pageIndex, int pageSize) {
    const int size = qMax(1, pageSize);
    const int pageCount = int((rows.size() + size - 1) / size);
    const int index = qMax(1, pageIndex);
    QJsonArray pageRows;
    for (qsizetype i = qsizetype(index - 1) * size; i < rows.size() && i < qsizetype(index) * size; ++i) {
        pageRows.append(rows.at(i));
    }
    return ok(QJsonObject{
        {"rowcount", rows.size()}, {"pagecount", pageCount}, {"pageindex", index}, {"list", pageRows}});
}

FakeReply FakeReply::refuse(qint64 returnCode, const QString& message) { return {returnCode, message, QJsonValue::Null}; }

QJsonObject FakeReply::envelope() const {
    return {{"returncode", returnCode}, {"message", message}, {"result", result}};
}
