#include "deals/QrPurchaseCode.h"

#include <QByteArray>
#include <QStringDecoder>

#include <iconv.h>

namespace {

// `text` as Shift-JIS bytes; nothing when a character has no Shift-JIS form.
std::optional<QByteArray> toShiftJis(const QString& text) {
    const iconv_t converter = iconv_open("SHIFT_JIS", "UTF-8");
    if (converter == iconv_t(-1)) {
        return std::nullopt;
    }
    QByteArray in = text.toUtf8();
    // A Shift-JIS character takes at most two bytes, and every character at least one of UTF-8.
    QByteArray out(in.size() * 2, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (converted == size_t(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

QString QrPurchaseCode::shiftJisRule(const QString& text) {
    const std::optional<QByteArray> bytes = toShiftJis(text);
    if (!bytes) {
        return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString reread = utf8.decode(*bytes);
    return utf8.hasError() ? text : reread;
}

std::optional<QString> QrPurchaseCode::codeFromText(const QString& text) {
    const qsizetype at = text.indexOf(kMarker);
    if (at < 0) {
        return std::nullopt;
    }
    return text.mid(at + kMarker.size());
}
