/*
 * Limits integers and returns them as decimal text, without keeping any state.
 */
#include "calculator/Protect.h"

QString Protect::protectBigThanZero(qint32 n) {
    return QString::number(n < 0 ? 0 : n);
}

QString Protect::protect(qint32 n, qint32 left, qint32 right) {
    // With bounds 1 and 5, an input of 0 gives "1" and 9 gives "5".
    if (n < left) {
        return QString::number(left);
    }
    if (n > right) {
        return QString::number(right);
    }
    return QString::number(n);
}
