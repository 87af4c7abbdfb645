#pragma once

#include <QJsonArray>
#include <QString>

// One group of log entries the fake server accepted, with whom the app sent it for.
struct FakeLogUpload {
    qint64 sid = 0;
    qint64 did = 0;
    QString appId; // the "_appId" the logger names itself with, beside the transport's "_appid"
    QJsonArray data;
};
