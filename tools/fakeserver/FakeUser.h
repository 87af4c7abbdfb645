#pragma once

#include <QString>

// A salesperson account of the fake data set. The password is kept as the double MD5 the app
// sends; `token` is the session of the last sign-in (empty when signed out).
struct FakeUser {
    qint64 id = 0;
    QString name;
    int sex = 1; // 1 male, 2 female
    QString phone;
    QString passwordDigest;
    QString photoUrl;
    QString position;
    qint64 dealerId = 0;
    QString token;
    QString deviceToken;
};
