/*
 * Turns the bytes of a column into a QString only on first sight and answers equal bytes from a
 * short list, searched from the front.
 */
#include "data/store/RepeatedTextColumn.h"

#include "data/store/SqlValues.h"

#include <cstring>

QString RepeatedTextColumn::text(const SQLite::Column& column) {
    const char* utf8 = column.getText(nullptr); // no text for NULL; before getBytes, as in SqlValues
    if (!utf8) {
        return SqlValues::text(column);
    }
    const int bytes = column.getBytes();
    for (const Seen& seen : seen_) {
        // The sizes are compared first, so memcmp stays within the remembered bytes.
        if (seen.utf8.size() == bytes && std::memcmp(seen.utf8.constData(), utf8, std::size_t(bytes)) == 0) {
            return seen.text;
        }
    }
    QString text = SqlValues::text(column);
    if (seen_.size() < kMaxDistinct) {
        seen_.push_back({QByteArray(utf8, bytes), text});
    }
    return text;
}
