#pragma once

#include <QString>

#include <optional>

// The purchase code a buyer's QR code carries: its text holds the marker "MRVNDEALER_" and the
// code is everything after the first marker (empty when the marker ends the text).
class QrPurchaseCode {
public:
    static inline const QString kMarker = QStringLiteral("MRVNDEALER_");

    // A scanned text as the reader hands it on. Where a code holding UTF-8 was decoded as
    // Shift-JIS, writing the text back as Shift-JIS and reading those bytes as UTF-8 gives the
    // text that was meant. A text Shift-JIS cannot hold, or whose bytes are no UTF-8, is kept.
    static QString shiftJisRule(const QString& text);
    // The code after the first marker; nothing when the text has no marker.
    static std::optional<QString> codeFromText(const QString& text);
};
