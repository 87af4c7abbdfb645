#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One delivered notification: its name, the object it carries (a record, an id, a status)
// and optional extra values.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};
