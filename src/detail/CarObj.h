#pragma once

#include <QString>

// One wished car of a customer's evaluation: "series/spec" and its rank as the server sent it.
struct CarObj {
    QString name;
    QString index;
};
