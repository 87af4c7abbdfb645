/*
 * Picks what a customer is shown as, and sorted under, from pairs of fields where the first is
 * preferred and the second fills in when it is empty.
 */
#include "customers/CustomerDisplayRules.h"

namespace {

// "X级" counts as no level, just like an empty one: a mark of "X级" with a forecast of "B级" shows
// "B级".
bool isShownLevel(const QString& level) { return !level.isEmpty() && level != u"X级"; }

bool isAsciiLetter(QChar character) {
    return (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z');
}

} // namespace

QString CustomerDisplayRules::showName(const QString& alias, const QString& name) {
    return alias.isEmpty() ? name : alias;
}

QString CustomerDisplayRules::showLevel(const QString& marklevel, const QString& forecastlevel) {
    if (isShownLevel(marklevel)) {
        return marklevel;
    }
    if (isShownLevel(forecastlevel)) {
        return forecastlevel;
    }
    return QStringLiteral("#级");
}

// Answers a reference to one of its arguments, so the result lives no longer than they do.
const QString& CustomerDisplayRules::showPinYin(const QString& aliasFullPY, const QString& nameFullPY) {
    return aliasFullPY.isEmpty() ? nameFullPY : aliasFullPY;
}

QString CustomerDisplayRules::firstletter(const QString& aliasFullPY, const QString& nameFullPY) {
    const QString pinyin = showPinYin(aliasFullPY, nameFullPY);
    if (pinyin.isEmpty()) {
        return QString();
    }
    // "zhang" gives "Z" and "8hao" gives "#"; only empty pinyin gives an empty letter.
    const QChar first = pinyin.front().toUpper();
    return isAsciiLetter(first) ? QString(first) : QStringLiteral("#");
}
