/*
 * Picks a VIN out of recognised text by splitting it at white space and testing the pieces in
 * order. A piece is judged by its length and its repaired serial alone; the head is repaired only
 * once the serial has passed, and the first piece to pass ends the search.
 */
#include "deals/VinResultFilter.h"

#include <QDebug>
#include <QList>

#include <algorithm>

namespace {

constexpr int kVinLength = 17;
constexpr int kSerialLength = 6;

QList<QString> pieces(const QString& text) {
    QList<QString> result;
    QString piece;
    for (QChar c : text) {
        if (c.isSpace()) {
            result.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    // The last piece has no space after it. Neighbouring spaces give empty pieces, which the
    // length test drops.
    result.append(piece);
    return result;
}

bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QString VinResultFilter::vinFromText(const QString& text) {
    for (const QString& piece : pieces(text)) {
        qDebug().noquote() << "VIN piece" << piece;
        if (piece.size() != kVinLength) {
            continue;
        }
        // A serial read as "0G12O4" becomes "061204" and passes; one with any other letter fails.
        QString serial = piece.right(kSerialLength);
        serial.replace(QLatin1Char('G'), QLatin1Char('6'));
        serial.replace(QLatin1Char('O'), QLatin1Char('0'));
        // isPureInt alone would accept "+12345", six characters with a sign; allDigits refuses it.
        if (isPureInt(serial) && allDigits(serial)) {
            QString head = piece.left(kVinLength - kSerialLength);
            head.replace(QLatin1Char('I'), QLatin1Char('1'));
            head.replace(QLatin1Char('O'), QLatin1Char('0'));
            head.replace(QLatin1Char('Q'), QLatin1Char('0'));
            return head + serial;
        }
    }
    return QString();
}

bool VinResultFilter::isPureInt(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('+') || trimmed[at] == QLatin1Char('-'))) {
        ++at;
    }
    // An empty text or a lone sign has no digits left here and is no integer.
    if (at == trimmed.size()) {
        return false;
    }
    for (; at < trimmed.size(); ++at) {
        if (trimmed[at] < QLatin1Char('0') || trimmed[at] > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}
