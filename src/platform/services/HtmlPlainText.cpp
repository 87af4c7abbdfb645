/*
 * Reduces a body to its visible text by passing tokens from HtmlTokenizer to a Writer. Text runs
 * go through writeText(), which decodes references, while tags merely ask the Writer for a line
 * break or a space. The Writer holds such requests back until a visible character follows, so the
 * result neither begins nor ends with white space it was asked for, and neighbouring tags do not
 * pile up blank lines.
 */
#include "platform/services/HtmlPlainText.h"

#include "platform/services/HtmlTokenizer.h"

#include <array>
#include <utility>

namespace {

using Token = HtmlTokenizer::Token;

// The named references notices use; any other name is left as written.
constexpr std::array<std::pair<QStringView, char16_t>, 16> kNamed{{{u"amp", u'&'},
                                                                   {u"lt", u'<'},
                                                                   {u"gt", u'>'},
                                                                   {u"quot", u'"'},
                                                                   {u"apos", u'\''},
                                                                   {u"nbsp", u'\u00a0'},
                                                                   {u"copy", u'\u00a9'},
                                                                   {u"reg", u'\u00ae'},
                                                                   {u"yen", u'\u00a5'},
                                                                   {u"middot", u'\u00b7'},
                                                                   {u"ndash", u'\u2013'},
                                                                   {u"mdash", u'\u2014'},
                                                                   {u"lsquo", u'\u2018'},
                                                                   {u"rsquo", u'\u2019'},
                                                                   {u"ldquo", u'\u201c'},
                                                                   {u"rdquo", u'\u201d'}}};
// Longer than any reference above or any code point written in digits.
constexpr qsizetype kLongestReference = 12;

// Asked for start and end tags alike, so text before a block is parted from it as well as text
// after it.
bool endsLine(QStringView name) {
    for (QStringView block :
         {u"br", u"p",  u"div", u"li", u"tr", u"table", u"ul", u"ol",  u"dl",         u"dt",
          u"dd", u"h1", u"h2",  u"h3", u"h4", u"h5",    u"h6", u"pre", u"blockquote", u"hr"}) {
        if (HtmlTokenizer::named(name, block)) {
            return true;
        }
    }
    return false;
}

bool isCell(QStringView name) {
    return HtmlTokenizer::named(name, u"td") || HtmlTokenizer::named(name, u"th");
}

// Of the elements the tokenizer returns as raw text, textarea is absent here, so its content is
// shown.
bool showsNothing(QStringView name) {
    return HtmlTokenizer::named(name, u"script") || HtmlTokenizer::named(name, u"style") ||
           HtmlTokenizer::named(name, u"title");
}

// Builds the text, running white space together and writing a pending break or space only
// before the next visible character.
class Writer {
public:
    explicit Writer(qsizetype capacity) { text_.reserve(capacity); }

    // A flag rather than a character: the end of one paragraph and the start of the next together
    // make one line break.
    void breakLine() { pendingBreak_ = true; }
    void space() { pendingSpace_ = true; }

    void characters(QStringView characters) {
        for (QChar c : characters) {
            // QChar counts the no-break space as white space; it is excepted so that it is kept
            // and not merged with its neighbours.
            if (c.isSpace() && c != QChar::Nbsp) {
                pendingSpace_ = true;
                continue;
            }
            if (!text_.isEmpty()) {
                // A break outranks a space, so a line does not begin with the white space that
                // stood between two blocks.
                if (pendingBreak_) {
                    text_ += u'\n';
                } else if (pendingSpace_) {
                    text_ += u' ';
                }
            }
            pendingBreak_ = pendingSpace_ = false;
            text_ += c;
        }
    }

    QString take() { return std::move(text_); }

private:
    QString text_;
    bool pendingBreak_ = false;
    bool pendingSpace_ = false;
};

void writeText(Writer& out, QStringView text) {
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(u'&'); i >= 0; i = text.indexOf(u'&', i)) {
        const HtmlPlainText::Reference reference = HtmlPlainText::reference(text.sliced(i));
        if (reference.length == 0) {
            // Steps past the ampersand but leaves start alone, so it is written with the run
            // around it. In "a & b &lt; c" the first ampersand is no reference; the run "a & b "
            // is written when the second is reached, then "<", then " c".
            ++i;
            continue;
        }
        out.characters(text.sliced(start, i - start));
        // Decoded characters take the same path as written ones, so "&#32;" merges with the white
        // space around it.
        out.characters(reference.characters);
        i += reference.length;
        start = i;
    }
    out.characters(text.sliced(start));
}

} // namespace

HtmlPlainText::Reference HtmlPlainText::reference(QStringView text) {
    // Looking no further than this window keeps the cost of each ampersand constant, even in a
    // text full of them with no semicolon.
    const qsizetype end = text.left(kLongestReference).indexOf(u';');
    // An end of -1 means no semicolon was near, and 1 means "&;", which has no name.
    if (!text.startsWith(u'&') || end < 2) {
        return {};
    }
    const QStringView body = text.sliced(1, end - 1);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        bool ok = false;
        // For "&#x5510;" the body is "#x5510", read from its third character in base 16, and the
        // length returned is 8. With no digits, as in "&#;", the conversion fails and the text
        // stays as written.
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok) {
            return {};
        }
        // A code point no text may hold reads as the replacement character, as in a browser.
        const bool valid = code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
        const char32_t shown = valid ? char32_t(code) : char32_t(QChar::ReplacementCharacter);
        // Beyond 0xffff the string holds two UTF-16 units, which is why a Reference carries a
        // string and not a single character.
        return {QString::fromUcs4(&shown, 1), end + 1};
    }
    for (const auto& [name, character] : kNamed) {
        // The case must match: "&AMP;" is left as written.
        if (body == name) {
            return {QString(QChar(character)), end + 1};
        }
    }
    return {};
}

QString HtmlPlainText::from(QStringView html) {
    Writer out(html.size());
    HtmlTokenizer tokens(html);
    bool hidden = false;
    while (const std::optional<Token> token = tokens.next()) {
        switch (token->kind) {
        case Token::Kind::Text:
            // Both conditions are needed: a self-closing script tag also sets hidden, but the text
            // after it is not raw and must be shown.
            if (!(token->raw && hidden)) {
                writeText(out, token->text);
            }
            hidden = false;
            break;
        case Token::Kind::StartTag:
            hidden = showsNothing(token->text);
            [[fallthrough]];
        case Token::Kind::EndTag:
            if (endsLine(token->text)) {
                out.breakLine();
            } else if (isCell(token->text)) {
                out.space();
            }
            break;
        }
    }
    return out.take();
}
