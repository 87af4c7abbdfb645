#pragma once

#include <QString>

// An SMS template a salesperson saved on the server.
struct FakeTemplate {
    qint64 id = 0;
    qint64 userId = 0;
    int type = 2;
    QString content;
};
