/*
 * Keeps a position in the text and cuts one token from it at each call of next(). Markup goes to
 * tag(), which leaves rawElement_ set after the start tag of a raw element; the following call
 * then goes to rawText(), which clears it again. Input that is cut short or malformed is no error:
 * what is left becomes part of the last token or is skipped.
 */
#include "platform/services/HtmlTokenizer.h"

#include <array>

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool endsName(QChar c) {
    return c.isSpace() || c == u'/' || c == u'>';
}

} // namespace

bool HtmlTokenizer::isVoid(QStringView name) {
    static constexpr std::array<QStringView, 14> kVoid{u"area",  u"base",   u"br",    u"col",  u"embed",
                                                       u"hr",    u"img",    u"input", u"link", u"meta",
                                                       u"param", u"source", u"track", u"wbr"};
    for (QStringView known : kVoid) {
        if (named(name, known)) {
            return true;
        }
    }
    return false;
}

bool HtmlTokenizer::isRawText(QStringView name) {
    return named(name, u"script") || named(name, u"style") || named(name, u"title") ||
           named(name, u"textarea");
}

qsizetype HtmlTokenizer::skipPast(qsizetype from, QStringView end) const {
    const qsizetype found = html_.indexOf(end, from, Qt::CaseInsensitive);
    // Without the closing mark the rest of the text is passed over, which ends the scan.
    return found < 0 ? html_.size() : found + end.size();
}

std::optional<HtmlTokenizer::Token> HtmlTokenizer::next() {
    if (!rawElement_.isEmpty()) {
        return rawText();
    }
    while (pos_ < html_.size()) {
        const qsizetype open = html_.indexOf(u'<', pos_);
        // Also taken when no '<' is left: open is then -1 and the run reaches to the end.
        if (open != pos_) {
            const qsizetype end = open < 0 ? html_.size() : open;
            Token text;
            text.text = html_.sliced(pos_, end - pos_);
            pos_ = end;
            return text;
        }
        const QStringView after = html_.sliced(open + 1);
        // Tested before the plain '!' below, which would end a comment at the first '>' inside it.
        if (after.startsWith(u"!--")) {
            pos_ = skipPast(open + 4, u"-->");
            continue;
        }
        if (after.startsWith(u'!') || after.startsWith(u'?')) {
            pos_ = skipPast(open + 1, u">");
            continue;
        }
        const bool closing = after.startsWith(u'/');
        // The size is checked first, as the text may end right after "<" or "</". In "a < b" a
        // space follows, so "< b" comes back as a text run of its own.
        if (after.size() > (closing ? 1 : 0) && isAsciiLetter(after.at(closing ? 1 : 0))) {
            return tag(open);
        }
        // A '<' that opens no tag is text.
        const qsizetype following = html_.indexOf(u'<', open + 1);
        const qsizetype end = following < 0 ? html_.size() : following;
        Token text;
        text.text = html_.sliced(open, end - open);
        pos_ = end;
        return text;
    }
    return std::nullopt;
}

HtmlTokenizer::Token HtmlTokenizer::tag(qsizetype open) {
    Token token;
    qsizetype i = open + 1;
    if (html_.at(i) == u'/') {
        token.kind = Token::Kind::EndTag;
        ++i;
    } else {
        token.kind = Token::Kind::StartTag;
    }
    const qsizetype nameStart = i;
    while (i < html_.size() && !endsName(html_.at(i))) {
        ++i;
    }
    token.text = html_.sliced(nameStart, i - nameStart);
    const qsizetype attributesStart = i;
    QChar quote;
    while (i < html_.size()) {
        const QChar c = html_.at(i);
        // Inside quotes a '>' is part of the value, so title="1>0" does not end the tag early.
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
        ++i;
    }
    token.attributes = html_.sliced(attributesStart, i - attributesStart);
    token.selfClosing = token.attributes.trimmed().endsWith(u'/');
    // A tag cut off by the end of the text leaves i at the size, and the position must not go
    // beyond it.
    pos_ = qMin(i + 1, html_.size());
    if (token.kind == Token::Kind::StartTag && !token.selfClosing && isRawText(token.text)) {
        rawElement_ = token.text;
    }
    return token;
}

HtmlTokenizer::Token HtmlTokenizer::rawText() {
    Token text;
    text.raw = true;
    qsizetype end = pos_;
    // The content ends at the first "</name" followed by the end of a name.
    for (;;) {
        end = html_.indexOf(u"</", end);
        if (end < 0) {
            end = html_.size();
            break;
        }
        const QStringView rest = html_.sliced(end + 2);
        // The name must end there too: "</scripted>" does not close a script.
        if (rest.startsWith(rawElement_, Qt::CaseInsensitive) &&
            (rest.size() == rawElement_.size() || endsName(rest.at(rawElement_.size())))) {
            break;
        }
        end += 2;
    }
    text.text = html_.sliced(pos_, end - pos_);
    // Stops before the end tag, which the next call returns as an ordinary token. A raw element
    // with no content still yields one empty text token, so a caller can skip exactly one.
    pos_ = end;
    rawElement_ = QStringView();
    return text;
}
