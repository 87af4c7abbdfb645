#pragma once

#include <QString>
#include <QStringView>

// The text a reader sees in an HTML body, without its markup: tags dropped, character
// references decoded, white space run together as a browser does, and a line break where a
// block, a list item, a table row or a <br> ends a line. Scripts, style sheets and the title
// show nothing. One pass, linear in the body's length, safe on any thread.
class HtmlPlainText {
public:
    static QString from(QStringView html);
    // One character reference ("&amp;", "&#21776;", "&#x5510;") at the start of `text`: the
    // characters it stands for, and how many characters it takes; nothing taken when `text`
    // starts with no reference this knows.
    struct Reference {
        QString characters;
        qsizetype length = 0;
    };
    static Reference reference(QStringView text);
};
