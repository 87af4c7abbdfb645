#pragma once

#include <QStringView>

#include <optional>

// Splits HTML into text runs, start tags and end tags in one forward pass, without building
// anything: what the bounds check and the plain-text reading of a notice body need, and no
// more. Comments, doctypes and processing instructions are passed over. The content of an
// element that holds no markup (script, style, title, textarea) comes back as one raw text run.
// Views point into the text given, which must outlive the tokenizer.
class HtmlTokenizer {
public:
    struct Token {
        enum class Kind { Text, StartTag, EndTag };
        Kind kind = Kind::Text;
        // Text: the characters as written, entities not decoded; tags: the name as written.
        QStringView text;
        // A start tag's attributes as written, between its name and its end.
        QStringView attributes;
        bool selfClosing = false;
        // Text that is the content of an element holding no markup.
        bool raw = false;
    };

    explicit HtmlTokenizer(QStringView html) : html_(html) {}

    // The next token; nothing at the end of the text.
    std::optional<Token> next();

    static bool isVoid(QStringView name);
    static bool isRawText(QStringView name);
    // Tag names are the same in any case.
    static bool named(QStringView name, QStringView other) {
        return name.compare(other, Qt::CaseInsensitive) == 0;
    }

private:
    Token tag(qsizetype open);
    Token rawText();
    qsizetype skipPast(qsizetype from, QStringView end) const;

    QStringView html_;
    qsizetype pos_ = 0;
    // The element whose raw content comes next; empty when none.
    QStringView rawElement_;
};
