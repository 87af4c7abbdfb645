#pragma once

#include <QString>
#include <QtGlobal>

// The clamps the calculator's fields pass an entered number through before storing it.
class Protect {
public:
    // "%d" of n, or "0" when n is negative.
    static QString protectBigThanZero(qint32 n);
    // "%d" of n brought into [left, right].
    static QString protect(qint32 n, qint32 left, qint32 right);
};
